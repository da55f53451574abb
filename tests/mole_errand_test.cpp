// Errands, their refusals, and what a dropped errand gives back.
#include "mole_fixture.h"

#include "core/Utils.h"
#include "engine/World.h"
#include "town/Item.h"
#include "world/Ground.h"
#include "world/Molehill.h"

namespace {
// A molehill object hung on a ground node, standing in for the world's own.
Molehill* AttachMolehill(Hole* ground_node) {
    // A hole of another kind cannot carry a molehill, and the caller gets null.
    auto* g = dynamic_cast<Ground*>(ground_node);
    if (!g) return nullptr;
    engine::Object* obj = engine::World::CreateObject("test_molehill", g->transform());
    auto* mh = obj->AddComponent<Molehill>();
    mh->id = 999;
    // The link is set in both directions, so that the hill leads to its ground node and the node
    // to its hill.
    mh->entrance = g;
    g->molehill = mh;
    return mh;
}
}  // namespace

TEST_F(MoleTest, EmptyStomachRefusesDigsAndItemsButNotNodeWalks) {
    BootMole();
    // Cleanup with an id puts the mole on that node, which gives the checks below a known start.
    mole->Cleanup(10088);
    data->status.stomach = 0;
    EXPECT_FALSE(mole->TargetDig({12.0f, -5.0f}));
    mole->TargetItem(static_cast<Item::Type>(0), {12.0f, -5.0f});
    // The refusal of an item is read from what stayed unchanged: the mode is still Free and no
    // item is current.
    EXPECT_EQ(mole->mode, Mole::Mode::Free);
    EXPECT_EQ(Item::current, Item::Type::None);
    EXPECT_FALSE(mole->TargetNode(10088));  // its own node
    EXPECT_FALSE(mole->TargetNode(424242));  // no such node
    // The stomach is still empty, so the two refusals above came from the ids and not from hunger.
    EXPECT_TRUE(mole->TargetNode(10090));
}

TEST_F(MoleTest, CanMoveByModeDepthTurnAndMolehill) {
    BootMole();
    mole->running = false;
    EXPECT_TRUE(mole->CanMove());
    mole->rotate = Mole::Rotate::Vertical;
    EXPECT_TRUE(mole->CanMove());  // on a ground node a tap still counts
    mole->transform()->SetLocalPosition({0.0f, -1.0f, 0.0f});
    // Without a node the mole is in the open earth, where the same turn does block a tap.
    mole->node = nullptr;
    EXPECT_FALSE(mole->CanMove());
    mole->rotate = Mole::Rotate::None;
    mole->mode = Mole::Mode::Exploring;
    EXPECT_FALSE(mole->CanMove());  // not deep enough
    // The depth needed while exploring lies between 1 and 2 units: -1 is refused and -2 accepted.
    mole->transform()->SetLocalPosition({0.0f, -2.0f, 0.0f});
    EXPECT_TRUE(mole->CanMove());
    // The escalator blocks taps even at a depth that was accepted a moment ago.
    mole->escalator = true;
    EXPECT_FALSE(mole->CanMove());
}

TEST_F(MoleTest, UnreachableEntranceSpotIsRefusedAndGivesEverythingBack) {
    BootMole();
    mole->Cleanup(10088);
    // A ground node with a molehill that no tunnel reaches.
    engine::Object* obj = engine::World::CreateObject("ground_lost", topo->transform());
    auto* g = obj->AddComponent<Ground>();
    // Id and type are written here and again in the record, so that the node and its data agree.
    g->id = 19999;
    g->type = Node::Type::Ground;
    Molehill* mh = AttachMolehill(g);
    Data::NodeData record;
    record.id = 19999;
    record.type = static_cast<int>(Node::Type::Ground);
    record.pos = {300.0f, 0.0f};
    Topology::NodeUnit unit(&record, g);

    EXPECT_FALSE(mole->TargetEntranceUnderground({300.0f, -4.0f}, &unit));
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_EQ(mole->prepare_molehill.get(), nullptr);
    EXPECT_FALSE(mh->opened);
    EXPECT_EQ(mole->mode, Mole::Mode::Free);
    EXPECT_TRUE(mole->CanMove());
    // An accepted walk shows that the refused errand left nothing behind that would hold the mole.
    EXPECT_TRUE(mole->TargetNode(10090));
}

TEST_F(MoleTest, DroppedEntranceErrandSwitchesDeferredWritesOffAndGivesTheSpotBack) {
    struct Case {
        const char* name;
        // Each way of dropping the errand is wrapped as a function, so one loop can run the same
        // checks on all of them.
        std::function<void(Mole*)> drop;
    };
    const std::vector<Case> cases = {
        {"ClearDig", [](Mole* m) { m->ClearDig(); }},
        {"Cleanup", [](Mole* m) { m->Cleanup(); }},
        {"Warp", [](Mole* m) { m->Cleanup(10090); }},
    };
    BootMole();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from 10088 again, wherever the previous one left the mole.
        mole->Cleanup(10088);
        Hole* spot = topo->GetNode(10091);
        ASSERT_TRUE(mole->TargetEntranceUnderground({spot->MPos().x, -4.0f}, topo->Get(10091)));
        EXPECT_TRUE(Data::IsDeter());
        ASSERT_NE(mole->prepare_molehill.get(), nullptr);
        // The spot becomes an entrance as soon as the errand is accepted, not when the mole
        // arrives; dropping the errand must turn it back into ground.
        EXPECT_EQ(topo->Get(10091)->type(), Node::Type::Entrance);
        // A walk may be accepted while the mole stands on a ground node; only one accepted from
        // another kind of node fails here.
        EXPECT_FALSE(mole->TargetNode(10093) && mole->node->type != Node::Type::Ground);
        c.drop(mole);
        EXPECT_FALSE(Data::IsDeter());
        EXPECT_EQ(mole->prepare_molehill.get(), nullptr);
        EXPECT_EQ(topo->Get(10091)->type(), Node::Type::Ground);
        EXPECT_EQ(mole->mode, Mole::Mode::Free);
        EXPECT_TRUE(mole->CanMove());
    }
}

TEST_F(MoleTest, EntranceErrandNextToTheSpotHoldsTaps) {
    BootMole();
    mole->Cleanup(10088);
    ASSERT_TRUE(mole->TargetEntranceUnderground({14.0f, -4.0f}, topo->Get(10089)));
    // The errand keeps the x that was passed in.
    EXPECT_EQ(mole->called_pos.x, 14.0f);
    EXPECT_EQ(mole->mode, Mole::Mode::CreateEntranceUnderground);
    EXPECT_FALSE(mole->CanMove());  // a molehill is prepared
    mole->ClearDig();
}

TEST_F(MoleTest, RefusedIndoorExitLeavesDeferredWritesAsTheyWere) {
    BootMole();
    mole->Cleanup(10088);
    EXPECT_FALSE(mole->TargetExitIndoor(10088));  // its own node
    EXPECT_FALSE(Data::IsDeter());
    // Switched on by hand to test the other direction: a refusal must not switch deferred writes
    // off, just as the one above did not switch them on.
    Data::SetDeter(true);
    EXPECT_FALSE(mole->TargetExitIndoor(424242));
    EXPECT_TRUE(Data::IsDeter());
    // This must be off before the accepted exit, or the check that the errand turns it on would
    // prove nothing.
    Data::SetDeter(false);

    ASSERT_TRUE(mole->TargetExitIndoor(10090));
    EXPECT_EQ(mole->mode, Mole::Mode::ExitIndoor);
    EXPECT_TRUE(Data::IsDeter());
    ASSERT_TRUE(RunUntil([&] { return mole->mode == Mole::Mode::Free; }, 3000));
    // Here the errand ended by itself and not by a drop, and it too must switch deferred writes
    // off.
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_EQ(mole->node->id, 10090);
}
