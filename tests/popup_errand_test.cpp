// Taps on entrance popups: into an area from a tunnel, across it and out through
// the exit opened at the other entrance; closed areas; reachability of the join.
#include "engine/Log.h"
#include "popup_support.h"
#include "town/Hindrance.h"
#include "world/PopupEscalator.h"

TEST_F(PopupTest, InThroughOneEntranceAndOutThroughTheExitOpenedAtTheOther) {
    BootTown();
    Popup* left = Find("cave_1_0");
    Popup* right = Find("cave_1_1");
    ASSERT_TRUE(left && right);
    Indoor* e0 = left->connect_node.get();
    Indoor* e1 = right->connect_node.get();

    // A tunnel that ends just outside the left wall: the left icon shows, the right one not.
    Hole* end = ArriveOnTunnel(left->target + engine::Vec2{-1.5f, 0.0f}, left->target);
    ASSERT_NE(end, nullptr);
    const int entry = end->id;
    EXPECT_TRUE(Shown(left));
    EXPECT_FALSE(Shown(right));

    engine::LogCapture log;
    TapPopup(left);
    EXPECT_EQ(mole->mode, Mole::Mode::EnterIndoor);
    EXPECT_EQ(Joined(e0), std::vector<int>{entry});
    // The other entrance got an exit of its own, where its template puts it.
    ASSERT_EQ(Joined(e1).size(), 1u);
    const int exit_id = Joined(e1).front();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "emergency"));
    EXPECT_LT(engine::Vec2::Distance(topo->GetNodePos(exit_id), right->target), 0.01f);
    EXPECT_TRUE(topo->GetNode(exit_id)->stable);
    EXPECT_FALSE(Shown(left));  // hidden while the mole goes in

    ASSERT_TRUE(WaitInside(Indoor::Area::Cave_1));
    EXPECT_EQ(mole->node->id, e0->id);
    EXPECT_FALSE(Data::IsDeter());

    // A third exit, joined in the middle of the cave.
    Topology::NodeUnit* middle = topo->GetNearestIndoor(Indoor::Area::Cave_1, {-200.0f, -72.0f}, 2.0f);
    ASSERT_NE(middle, nullptr);
    Hole* third = Lay({-200.0f, -74.0f}, nullptr);
    topo->ConnectIndoor(third, dynamic_cast<Indoor*>(middle->node.get()));
    const int third_id = third->id;

    // Across the cave by a tap on the soil, then the right icon.
    Tap(e1->MPos());
    ASSERT_TRUE(RunUntil([&] { return mole->node->id == e1->id && mole->state == Mole::State::Stay; }, 4000));
    ASSERT_TRUE(Shown(right));
    TapPopup(right);
    EXPECT_EQ(mole->mode, Mole::Mode::ExitIndoor);
    // The nearest exit is taken; every other one is parted from the cave.
    EXPECT_TRUE(JoinedToArea(Indoor::Area::Cave_1).empty());
    for (int id : {entry, third_id}) {
        Hole* h = topo->GetNode(id);
        EXPECT_TRUE(!h || !h->stable) << id;  // parted, and removed when it can be
    }
    ASSERT_TRUE(WaitOutside(Node::Type::Passage));
    EXPECT_EQ(mole->node->id, exit_id);
    EXPECT_FALSE(Data::IsDeter());
    // The exit stays in the tunnels, saved as a passage.
    EXPECT_EQ(topo->Get(exit_id)->data->type, static_cast<int>(Node::Type::Passage));
    EXPECT_TRUE(topo->holes.Find(exit_id));

    // Back in through the right entrance: the left one, now without a passage,
    // gets its exit again.
    ASSERT_TRUE(Shown(right));
    TapPopup(right);
    ASSERT_EQ(Joined(e0).size(), 1u);
    EXPECT_LT(engine::Vec2::Distance(topo->GetNodePos(Joined(e0).front()), left->target), 0.01f);
    EXPECT_TRUE(WaitInside(Indoor::Area::Cave_1));
}

TEST_F(PopupTest, ClosedAreaShowsItsConditionPanelAndTheMoleStays) {
    SetFoundItems(0);
    BootTown();
    std::vector<Hindrance::Type> shown;
    Popup::show_cond = [&](Hindrance::Type t) { shown.push_back(t); };
    Popup* p = Find("basement_1");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(ArriveOnTunnel(p->target + engine::Vec2{1.5f, 0.0f}, p->target), nullptr);
    TapPopup(p);
    EXPECT_EQ(shown, std::vector<Hindrance::Type>{Hindrance::Type::Basement});
    EXPECT_EQ(mole->mode, Mole::Mode::Free);
    EXPECT_TRUE(JoinedToArea(Indoor::Area::Basement).empty());

    // Once enough items are found the same tap goes in.
    SetFoundItems(Hindrance::GetNeedItemCount(Hindrance::Type::Basement));
    TapPopup(p);
    EXPECT_EQ(mole->mode, Mole::Mode::EnterIndoor);
    EXPECT_EQ(shown.size(), 1u);

    // An escalator end has no such test.
    ResetGameForTests();
    SetFoundItems(0);
    BootTown();
    Popup::show_cond = [&](Hindrance::Type t) { shown.push_back(t); };
    auto* upper = dynamic_cast<PopupEscalator*>(Find("escalator_upper"));
    ASSERT_NE(upper, nullptr);
    upper->hindrance = Hindrance::Type::Basement;
    ASSERT_TRUE(ArriveOnGround(10214));
    TapPopup(upper);
    EXPECT_TRUE(mole->escalator);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(PopupTest, OnlyAPassageTheMoleCanReachIsJoined) {
    BootTown();
    Popup* p = Find("cave_1_0");
    ASSERT_NE(p, nullptr);
    // The mole's tunnel ends 2.4 from the target; a passage cut off from it lies on the target.
    const engine::Vec2 near = p->target + engine::Vec2{-2.2f, 1.0f};
    ASSERT_NE(ArriveOnTunnel(near + engine::Vec2{-1.0f, 0.0f}, near), nullptr);
    Hole* cut_off = Lay(p->target, nullptr);
    const int before = mole->node->id;
    TapPopup(p);
    // Refused: nothing joined, no exits opened, the mole stays where it is.
    EXPECT_TRUE(JoinedToArea(Indoor::Area::Cave_1).empty());
    EXPECT_FALSE(cut_off->stable);
    EXPECT_EQ(mole->mode, Mole::Mode::Free);
    EXPECT_EQ(mole->node->id, before);
    EXPECT_FALSE(Data::IsDeter());
}

TEST_F(PopupTest, DigsUpToTheWallWhenNoPassageIsNearItAndJoinsTheLastSegment) {
    BootTown();
    Popup* p = Find("basement_0");
    ASSERT_NE(p, nullptr);
    Indoor* e0 = p->connect_node.get();
    const engine::Vec2 end = p->target + engine::Vec2{-2.3f, 1.5f};
    ASSERT_NE(ArriveOnTunnel(end + engine::Vec2{-1.0f, 0.0f}, end), nullptr);
    TapPopup(p);
    EXPECT_EQ(mole->mode, Mole::Mode::EnterIndoor);
    EXPECT_EQ(mole->explore.purpose, Explore::Purpose::EnterIndoor);
    EXPECT_TRUE(Data::IsDeter());

    // The segment that comes within 2 of the target is joined; the writes stay
    // deferred until the mole is inside.
    ASSERT_TRUE(RunUntil([&] { return !Joined(e0).empty(); }, 3000));
    const int joined = Joined(e0).front();
    // One dug segment, besides the exit opened at the other end of the basement.
    const std::vector<int> exits = Joined(Find("basement_1")->connect_node.get());
    ASSERT_EQ(exits.size(), 1u);
    std::vector<int> dug = NewNodes();
    std::erase(dug, exits.front());
    EXPECT_EQ(dug, std::vector<int>{joined});
    EXPECT_LE(engine::Vec2::Distance(topo->GetNodePos(joined), p->target), 2.0f);
    EXPECT_TRUE(Data::IsDeter());
    ASSERT_TRUE(WaitInside(Indoor::Area::Basement));
    EXPECT_EQ(mole->node->id, e0->id);
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_TRUE(topo->GetNode(joined)->stable);
}

TEST_F(PopupTest, WarpIntoTheSubwayOpensTheExitAtItsFarEnd) {
    BootTown();
    Popup* stair = Find("subway_stair");
    Popup* far = Find("subway_0");
    ASSERT_TRUE(stair && far);
    EXPECT_FALSE(topo->IndoorWarpPopup(Indoor::Area::None, true));
    EXPECT_TRUE(topo->IndoorWarpPopup(Indoor::Area::Subway, false));
    EXPECT_TRUE(JoinedToArea(Indoor::Area::Subway).empty());
    // The stair comes first: its own entrance is the ground, the far end gets the exit.
    EXPECT_TRUE(topo->IndoorWarpPopup(Indoor::Area::Subway, true));
    EXPECT_TRUE(Joined(stair->connect_node.get()).empty());
    ASSERT_EQ(Joined(far->connect_node.get()).size(), 1u);
    // Once open, a second warp adds none.
    topo->IndoorWarpPopup(Indoor::Area::Subway, true);
    EXPECT_EQ(JoinedToArea(Indoor::Area::Subway).size(), 1u);
}
