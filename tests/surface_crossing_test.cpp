// Crossing the surface through a new molehill: down from the town along the
// molehill's path, and back up from the tunnels.
#include "dig_support.h"

#include <algorithm>
#include <set>

#include "world/Ground.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"
#include "world/Nest.h"

namespace {
bool Links(const Data::NodeData* r, int id) {
    return std::find(r->edges.begin(), r->edges.end(), id) != r->edges.end();
}

bool Stored(int id) { return Data::ExistNode(Data::Area::Type::SeasideTown, id); }

bool Crossing(Mole::Mode m) {
    return m == Mole::Mode::CreateEntranceUnderground || m == Mole::Mode::GoToUnderground ||
           m == Mole::Mode::CreateEntranceGround || m == Mole::Mode::GoToGround;
}

// The points of the path held, with their objects.
std::vector<engine::Handle<Hole>> PathPoints(Topology* t) {
    return t->sample ? t->sample->nodes : std::vector<engine::Handle<Hole>>{};
}
}  // namespace

TEST_F(DigTest, SoilTapFromTheTownOpensAMolehillAndDigsDownItsPath) {
    BootMole();
    data->SetAchieved(Data::Key::HelpOper);
    Frames(1);
    // A fresh game: the mole starts on the surface.
    ASSERT_EQ(mole->node->type, Node::Type::Ground);
    const engine::Vec2 start = Pos();
    const engine::Vec2 goal{start.x + 4.0f, -8.0f};
    std::set<int> before;
    for (auto& [id, u] : topo->holes) before.insert(id);

    Tap(goal);
    ASSERT_EQ(mole->mode, Mole::Mode::CreateEntranceUnderground);
    Molehill* hill = mole->prepare_molehill.get();
    ASSERT_NE(hill, nullptr);
    Ground* entrance = hill->entrance.get();
    MolehillConnect* connect = hill->connect.get();
    ASSERT_NE(entrance, nullptr);
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(topo->Get(entrance->id)->type(), Node::Type::Entrance);
    EXPECT_TRUE(Data::IsDeter());

    // Walk to the mouth; the molehill opens and its path is read below the connector.
    ASSERT_TRUE(RunUntil([&] { return mole->mode != Mole::Mode::CreateEntranceUnderground; }, 1500));
    ASSERT_EQ(mole->mode, Mole::Mode::GoToUnderground);
    EXPECT_TRUE(hill->opened);
    const std::vector<engine::Handle<Hole>> path = PathPoints(topo);
    ASSERT_EQ(path.size(), 3u);
    std::vector<engine::Vec2> points;
    for (auto& h : path) {
        ASSERT_TRUE(h);
        EXPECT_FALSE(h->gameObject()->activeSelf());
        points.push_back(h->MPos());
    }
    const engine::Vec2 c = connect->MPos();
    EXPECT_NEAR(points[0].x, c.x, 1e-4);
    EXPECT_NEAR(points[0].y, c.y - 1.0f, 1e-4);
    EXPECT_LT(points.back().y, points.front().y);

    // Down the path: deferred writes on all the way, the new records queued.
    bool queued = true, lid = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (mole->mode != Mole::Mode::GoToUnderground) return true;
            queued &= Data::IsDeter();
            for (auto& [id, u] : topo->holes)
                if (!before.count(id) && u->type() == Node::Type::Passage) queued &= !Stored(id);
            lid |= hill->hole_lid && hill->hole_lid->activeSelf();
            return false;
        },
        1500));
    EXPECT_TRUE(queued);
    EXPECT_TRUE(lid);  // shown once the mole stood at the connector

    // Exactly one segment per path point, chained from the connector.
    std::vector<int> dug;
    for (auto& [id, u] : topo->holes)
        if (!before.count(id) && u->type() == Node::Type::Passage) dug.push_back(id);
    ASSERT_EQ(dug.size(), 3u);
    int prev = connect->id;
    for (size_t i = 0; i < dug.size(); ++i) {
        const Data::NodeData* r = topo->Get(dug[i])->data;
        EXPECT_NEAR(r->pos.x, points[i].x, 0.01f) << i;
        EXPECT_NEAR(r->pos.y, points[i].y, 0.01f) << i;
        EXPECT_TRUE(Links(r, prev)) << i;
        EXPECT_TRUE(Links(topo->Get(prev)->data, dug[i])) << i;
        prev = dug[i];
    }
    // Through: the steered dig toward the tapped spot starts and the queued writes are in the store.
    EXPECT_EQ(mole->mode, Mole::Mode::Exploring);
    EXPECT_EQ(mole->explore.purpose, Explore::Purpose::GoUnderground);
    EXPECT_EQ(mole->prepare_molehill.get(), nullptr);
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_TRUE(Data::DeterQueue().empty());
    for (int id : dug) EXPECT_TRUE(Stored(id)) << id;
    for (int id : {entrance->id, hill->id, connect->id}) EXPECT_TRUE(Stored(id)) << id;
    Frames(1);
    for (auto& h : path) EXPECT_FALSE(h) << "path point left in the scene";

    ASSERT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free; }, 2000));
    EXPECT_LT(engine::Vec2::Distance(Pos(), goal), 1.5f);

    // A restart shows the molehill open, still joined to the tunnel it leads to.
    const int hill_id = hill->id, connect_id = connect->id, entrance_id = entrance->id;
    Data::Flush();
    ResetGameForTests();
    BootMole();
    auto* restored = dynamic_cast<Molehill*>(topo->GetNode(hill_id));
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->opened);
    EXPECT_EQ(topo->Get(entrance_id)->type(), Node::Type::Entrance);
    EXPECT_TRUE(Links(topo->Get(connect_id)->data, dug.front()));
    EXPECT_FALSE(topo->GetRoute(entrance_id, dug.back())->nodes.empty());
}

TEST_F(DigTest, GroundTapFromBelowDigsUpThroughANewMolehill) {
    BootTunnel({{10.0f, -6.0f}, {11.0f, -6.0f}});
    const engine::Vec2 spot{16.0f, 0.5f};
    Tap(spot);
    ASSERT_EQ(mole->mode, Mole::Mode::CreateEntranceGround);
    EXPECT_TRUE(Data::IsDeter());
    Molehill* hill = mole->prepare_molehill.get();
    ASSERT_NE(hill, nullptr);
    MolehillConnect* connect = hill->connect.get();
    ASSERT_NE(connect, nullptr);
    EXPECT_FALSE(hill->opened);
    // The dig heads for the top of the path read below the new connector.
    const std::vector<engine::Handle<Hole>> path = PathPoints(topo);
    ASSERT_FALSE(path.empty());
    const engine::Vec2 top = path.front()->MPos();
    EXPECT_EQ(mole->explore.destination, top);
    EXPECT_EQ(mole->explore.purpose, Explore::Purpose::GoGround);
    const engine::Vec2 called = mole->called_pos;
    EXPECT_LT(engine::Vec2::Distance(called, spot), 0.1f);

    bool deter = true;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!Crossing(mole->mode)) return true;
            deter &= Data::IsDeter();
            return false;
        },
        3000));
    EXPECT_TRUE(deter);
    // Within reach the molehill opened from below, its lid hidden, the path released.
    EXPECT_TRUE(hill->opened);
    EXPECT_FALSE(hill->hole_lid->activeSelf());
    EXPECT_EQ(topo->sample, nullptr);
    Frames(1);
    for (auto& h : path) EXPECT_FALSE(h) << "path point left in the scene";

    // The last segment ends at the path's top and is joined to the connector.
    Hole* last = mole->node.get();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(mole->state, Mole::State::Move);
    EXPECT_NEAR(last->MPos().x, top.x, 0.01f);
    EXPECT_NEAR(last->MPos().y, top.y, 0.01f);
    EXPECT_TRUE(Links(topo->Get(last->id)->data, connect->id));
    EXPECT_TRUE(Links(topo->Get(connect->id)->data, last->id));
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_TRUE(Stored(last->id));
    EXPECT_EQ(mole->prepare_molehill.get(), nullptr);

    // Up through the molehill to the ground node nearest the tapped spot.
    const int ground = topo->GetNearesGround(called)->id();
    ASSERT_TRUE(RunUntil([&] { return mole->node->id == ground; }, 1500));
    EXPECT_EQ(mole->mode, Mole::Mode::Free);
}

TEST_F(DigTest, CrossingWithoutIdsForAMolehillIsRefusedBothWays) {
    BootTunnel({{10.0f, -6.0f}, {11.0f, -6.0f}});
    topo->area_data->unused.resize(1);  // a molehill and its connector take two
    const size_t count = topo->nodes.size();
    topo->DoTouchGround({16.0f, 0.5f});
    EXPECT_EQ(mole->mode, Mole::Mode::Free);
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_EQ(mole->prepare_molehill.get(), nullptr);
    EXPECT_TRUE(topo->entrances.empty());

    mole->Cleanup(10090);
    EXPECT_FALSE(mole->TargetEntranceUnderground({20.0f, -8.0f}, topo->Get(10092)));
    EXPECT_EQ(mole->mode, Mole::Mode::Free);
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_TRUE(topo->entrances.empty());
    EXPECT_EQ(topo->nodes.size(), count);
}
