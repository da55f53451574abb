// Taps on the soil: the tap window and the dig they start.
#include "dig_support.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "town/Obstacles.h"
#include "ui/ErrorMsg.h"

TEST_F(DigTest, SoilTapDigsUnitSegmentsThatBecomeLinkedRecords) {
    BootTunnel({{10.0f, -5.0f}, {11.0f, -5.0f}});
    const int start = tunnel.back()->id;
    Tap({15.0f, -5.0f});
    EXPECT_EQ(mole->explore.purpose, Explore::Purpose::Guide);
    ASSERT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free && mole->state == Mole::State::Stay; }, 2000));

    // Within reach of the spot, along a chain of one-unit segments from the start.
    EXPECT_LT(engine::Vec2::Distance(Pos(), {15.0f, -5.0f}), 1.5f);
    std::vector<int> dug = NewNodes();
    ASSERT_GE(dug.size(), 3u);
    int prev = start;
    for (int id : dug) {
        const Data::NodeData* r = topo->Get(id)->data;
        const Data::NodeData* p = topo->Get(prev)->data;
        EXPECT_EQ(r->type, static_cast<int>(Node::Type::Passage));
        EXPECT_NEAR(engine::Vec2::Distance(r->pos, p->pos), 1.0f, 0.02f) << id;
        EXPECT_NE(std::find(r->edges.begin(), r->edges.end(), prev), r->edges.end()) << id;
        EXPECT_NE(std::find(p->edges.begin(), p->edges.end(), id), p->edges.end()) << id;
        prev = id;
    }
    EXPECT_EQ(mole->node->id, dug.back());
    // Written out at the flush point after the last segment.
    const std::string file = StoreFile();
    for (int id : dug) EXPECT_NE(file.find(std::to_string(id)), std::string::npos) << id;
}

TEST_F(DigTest, TapWindowRefusesSlowOrWanderingReleases) {
    struct Case {
        float gap, dx;
        bool accepted;
    };
    for (Case c : {Case{0.6f, 5.0f, false}, Case{0.3f, 20.0f, false}, Case{0.55f, 19.0f, true}}) {
        SCOPED_TRACE(testing::Message() << c.gap << "s " << c.dx << "px");
        BootTunnel({{10.0f, -5.0f}, {11.0f, -5.0f}});
        Tap({15.0f, -5.0f}, c.gap, c.dx);
        EXPECT_EQ(mole->mode == Mole::Mode::Exploring, c.accepted);
        ResetGameForTests();
    }
}

TEST_F(DigTest, TapNearTheSurfaceIsCappedAtTwoBelow) {
    BootTunnel({{10.0f, -5.0f}, {11.0f, -5.0f}});
    topo->DoTouchUnderground({15.0f, -1.0f});
    EXPECT_EQ(mole->explore.destination.y, -2.0f);
    mole->ClearDig();
    topo->DoTouchUnderground({15.0f, -10.0f});
    EXPECT_EQ(mole->explore.destination.y, -10.0f);
}

TEST_F(DigTest, SoilTapWhileDiggingIsIgnored) {
    BootTunnel({{10.0f, -5.0f}, {11.0f, -5.0f}});
    topo->DoTouchUnderground({15.0f, -5.0f});
    ASSERT_TRUE(RunUntil([&] { return mole->state == Mole::State::Digging; }, 200));
    topo->DoTouchUnderground({11.0f, -12.0f});
    EXPECT_EQ(mole->explore.destination.y, -5.0f);
}

TEST_F(DigTest, ObstacleOnTheLineShowsTheBubbleAndDigsAShorterLine) {
    BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
    // A tall thin wall between the mole and the spot.
    auto* wall = engine::World::CreateObject("wall", engine::World::FindRoot("Manager"));
    wall->SetLocalPosition({14.0f, -8.0f, 0.0f});
    auto* sr = wall->AddComponent<engine::SpriteRenderer>();
    sr->size = {1.0f, 8.0f};
    auto* obstacle = wall->AddComponent<Obstacles>();
    obstacle->Init();
    topo->obstacles.emplace_back(obstacle);
    Tap({18.0f, -8.0f});
    ASSERT_TRUE(ErrorMsg::Exist());
    EXPECT_EQ(ErrorMsg::instance->gameObject()->name, "msg_obstacles");
    RunUntil([&] { return mole->mode == Mole::Mode::Free && mole->state == Mole::State::Stay; }, 2000);
    // Nothing is dug into or past the wall: the line was shortened before it.
    for (int id : NewNodes()) {
        const Data::NodeData* r = topo->Get(id)->data;
        EXPECT_LT(r->pos.x, 13.5f) << id;
    }
    EXPECT_LT(Pos().x, 13.5f);
    EXPECT_GT(Pos().x, 11.5f);  // it still went as far as the free line allowed
}
