// The mole meeting items: contact while digging, digs toward an item, passing an
// item back, the first item's arrow and the errands a contact must not cut.
#include "core/Manager.h"
#include "core/Utils.h"
#include "items_support.h"
#include "town/Item.h"
#include "ui/UIItemGet.h"
#include "world/MoleParts.h"

namespace {
using I = Item::Type;

// Compares by address, so it tells whether this very object is in the Manager's update list, not
// one of the same type. Manager::instance must exist, so call it after a boot.
bool Registered(Updater* u) {
    for (auto& h : Manager::instance->updates)
        if (h.get() == u) return true;
    return false;
}
}  // namespace

TEST_F(ItemsTest, DiggingPastAnItemFindsItWithinReach) {
    BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
    // The item lies 0.6 below the line of the dig, between its start near x = 11 and its end at x
    // = 19, so the mole meets it in passing and not as its goal.
    const engine::Vec2 at{15.0f, -8.6f};
    Put(I::Marble_0, at);
    ASSERT_TRUE(mole->TargetDig({19.0f, -8.0f}));
    // Rewritten at each check before the event is read, so after the loop it holds the distance at
    // the moment the find was first seen. The nearer of centre and beak counts.
    float reach = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            MoleParts* beak = mole->Parts(MoleParts::Type::Beak);
            reach = std::min(engine::Vec2::Distance(Pos(), at), engine::Vec2::Distance(beak->Mpos(), at));
            return UI::last_item_event == I::Marble_0;
        },
        2000));
    EXPECT_LT(reach, Item::ContactDistance);
    EXPECT_EQ(topo->GetItem(I::Marble_0), nullptr);
    EXPECT_TRUE(topo->map_items.empty());
    EXPECT_EQ(Item::current, I::None);
    // The item-found screen holds the mole; the item is stored at its place until taken.
    EXPECT_TRUE(UIItemGet::Exist());
    EXPECT_FALSE(mole->running);
    EXPECT_FALSE(data->HasItem(I::Marble_0));
    // The object has already left the map, yet the record still says the item exists, because it
    // is not in the mole's possession until it is taken.
    EXPECT_EQ(Record(I::Marble_0).exist, 1);
}

// The apple at x = 14 lies right on the way to the marble at x = 17. A dig aimed at one item must
// go past the other without an event and leave it on the map.
TEST_F(ItemsTest, DigTowardAnItemEndsOnArrivalAndPassesOthersBy) {
    BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
    const engine::Vec2 goal{17.0f, -8.0f};
    Put(I::Marble_0, goal);
    Put(I::Apple, {14.0f, -8.0f});
    mole->TargetItem(I::Marble_0, goal);
    EXPECT_EQ(mole->explore.purpose, Explore::Purpose::Item);
    // Waits for an event of any item, so a wrong stop at the apple ends the wait and fails the
    // next check instead of running on to the marble.
    ASSERT_TRUE(RunUntil([&] { return UI::last_item_event != I::None; }, 3000));
    EXPECT_EQ(UI::last_item_event, I::Marble_0);
    EXPECT_LE(engine::Vec2::Distance(mole->node->MPos(), goal), 1.0f);
    EXPECT_EQ(mole->mode, Mole::Mode::Free);
    EXPECT_EQ(topo->GetItem(I::Marble_0), nullptr);
    EXPECT_NE(topo->GetItem(I::Apple), nullptr);
}

TEST_F(ItemsTest, ContactCountsFromTheCentreOrTheBeak) {
    BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
    const engine::Vec2 body = Pos();
    const engine::Vec2 beak = mole->Parts(MoleParts::Type::Beak)->Mpos();
    const float gap = engine::Vec2::Distance(body, beak);
    // Keeps the two points apart enough for the cases to tell them from each other. An item 1.4
    // behind the centre is then more than 1.6 from the beak, so only the centre can account for
    // that touch, and the same holds the other way round.
    ASSERT_GT(gap, 0.2f);
    // Unit vector from centre to beak. The assertion above also rules out a division by zero.
    const engine::Vec2 ahead = (beak - body) * (1.0f / gap);
    struct Case {
        const char* name;
        engine::Vec2 at;
        bool touched;
    };
    const Case cases[] = {
        {"behind the centre", body - ahead * 1.4f, true},
        {"ahead of the beak", beak + ahead * 1.4f, true},
        {"out of reach behind", body - ahead * 1.6f, false},
        {"out of reach ahead", beak + ahead * 1.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item* item = Put(I::Marble_0, c.at);
        EXPECT_EQ(topo->ContactItem() == item, c.touched);
        // Each item goes before the next is put down, so ContactItem has a single candidate per
        // case.
        topo->RemoveItem(item);
    }
}

// Follows one item through find, return, guard time and release. While guarded it is drawn at
// alpha 0.4, ignores both contact and taps, and sits in the update list; afterwards all of this is
// undone.
TEST_F(ItemsTest, PassedItemComesBackUntouchableForTwoMinutes) {
    BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
    const engine::Vec2 at = Pos();
    Item* first = Put(I::Marble_0, at);
    // An ordinary marble needs no work per frame, so it stays out of the update list until a guard
    // has to be timed.
    EXPECT_FALSE(Registered(first));
    mole->FindItem();
    ASSERT_EQ(UI::last_item_event, I::Marble_0);

    topo->ReappearItem(I::Marble_0);
    Item* back = topo->GetItem(I::Marble_0);
    ASSERT_NE(back, nullptr);
    EXPECT_LT(engine::Vec2::Distance(back->Pos(), at), 0.01f);
    EXPECT_TRUE(back->IsDisabled());
    EXPECT_FLOAT_EQ(back->cupsule_L->color.a, 0.4f);
    EXPECT_FLOAT_EQ(back->quetion_sr->color.a, 0.4f);
    EXPECT_EQ(topo->ContactItem(), nullptr);
    EXPECT_FALSE(topo->OnTouchItem(at));

    // The mole stays stopped meanwhile (the found screen holds it); the guard runs on frames.
    Frames(119, 1.0f);
    // After 119 frames of one second the guard still holds; the two frames below bring the total
    // to 121, past the two minutes.
    EXPECT_TRUE(back->IsDisabled());
    EXPECT_TRUE(Registered(back));
    Frames(2, 1.0f);
    EXPECT_FALSE(back->IsDisabled());
    EXPECT_FLOAT_EQ(back->cupsule_R->color.a, 1.0f);
    EXPECT_EQ(topo->ContactItem(), back);
    Frames(1);
    EXPECT_FALSE(Registered(back));
}

TEST_F(ItemsTest, FirstItemPointsTheWayWhileOutOfView) {
    BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
    Item* candy = Put(I::Candy_0, Pos() + engine::Vec2{0.0f, -40.0f});
    // Just as far from the mole as the candy, which shows that the arrow depends on which item it
    // is and not on distance alone.
    Item* other = Put(I::Marble_0, Pos() + engine::Vec2{40.0f, 0.0f});
    EXPECT_FALSE(other->cursor);
    ASSERT_TRUE(candy->cursor);
    Frames(2);
    EXPECT_FALSE(Registered(other));
    ASSERT_TRUE(Registered(candy));
    engine::Handle<engine::Object> arrow = candy->cursor;
    EXPECT_TRUE(arrow->activeSelf());
    const engine::Vec2 m = Pos();
    const engine::Vec2 a = arrow->localPosition().xy();
    // The arrow keeps 5 units from the mole whatever the distance of the item, here 40. An angle
    // of 270 degrees is straight down, counted anticlockwise from the right.
    EXPECT_NEAR(engine::Vec2::Distance(a, m), 5.0f, 0.05f);
    EXPECT_LT(a.y, m.y - 4.9f);  // straight down, toward the item
    EXPECT_NEAR(arrow->localEulerZ(), 270.0f, 0.5f);

    // Now about 1.4 units from the mole. The arrow is only switched off, not destroyed, so it can
    // be shown again.
    Utils::SetPosition(candy->transform(), m + engine::Vec2{1.0f, -1.0f});
    Frames(2);
    EXPECT_FALSE(arrow->activeSelf());

    // Taken before the removal because the raw pointer may not be used afterwards, while a handle
    // turns false once its object is gone. The arrow must go along with its item.
    engine::Handle<Item> gone(candy);
    topo->RemoveItem(candy);
    Frames(1);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(arrow);
}

// In each of these modes a contact must change nothing at once: no event, no stop, the same mode
// and deter state, and the item still in place.
TEST_F(ItemsTest, ContactWaitsForTheEndOfACrossingErrand) {
    using M = Mole::Mode;
    for (M mode : {M::CreateEntranceUnderground, M::GoToUnderground, M::CreateEntranceGround, M::GoToGround,
                   M::EnterIndoor, M::ExitIndoor}) {
        SCOPED_TRACE(Mole::ModeName(mode));
        BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}});
        Put(I::Marble_0, Pos());
        const bool deter = Data::IsDeter();
        mole->mode = mode;
        mole->FindItem();
        EXPECT_EQ(UI::last_item_event, I::None);
        EXPECT_TRUE(mole->running);
        EXPECT_EQ(mole->mode, mode);
        EXPECT_EQ(Data::IsDeter(), deter);
        EXPECT_NE(topo->GetItem(I::Marble_0), nullptr);

        // Over, somewhere else: the touched item is found then.
        mole->mode = M::Free;
        // Twenty units away the item is far out of contact, so the find below can only come from
        // the touch remembered during the errand.
        Utils::SetPosition(mole->transform(), Pos() + engine::Vec2{0.0f, -20.0f});
        mole->FindItem();
        EXPECT_EQ(UI::last_item_event, I::Marble_0);
        EXPECT_EQ(topo->GetItem(I::Marble_0), nullptr);
        ResetGameForTests();
    }
}

// In the first row the nearest node is almost 6 units from the tap, so the mole digs for the item.
// In the second the nodes at x = 10 and x = 11 are both about 0.7 away, and the route ends at the
// first of them, with no item as its goal.
TEST_F(ItemsTest, TapNearAnItemGoesForItOrForTheTunnelBesideIt) {
    struct Case {
        const char* name;
        engine::Vec2 item, tap;
        bool by_node;
    };
    const Case cases[] = {
        {"open soil", {18.0f, -12.0f}, {17.0f, -11.0f}, false},
        {"a dug node beside the tap", {13.0f, -9.0f}, {10.5f, -8.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootTunnel({{10.0f, -8.0f}, {11.0f, -8.0f}, {12.0f, -8.0f}});
        Put(I::Marble_0, c.item);
        EXPECT_TRUE(topo->OnTouchItem(c.tap));
        EXPECT_EQ(mole->explore.purpose == Explore::Purpose::Item, !c.by_node);
        EXPECT_EQ(Item::current, c.by_node ? I::None : I::Marble_0);
        if (c.by_node) {
            EXPECT_EQ(mole->route->end, tunnel[0]->id);
        }
        // A tap 3 units beside the item is not accepted, while the one about 2.5 units away in the
        // second row was.
        EXPECT_FALSE(topo->OnTouchItem(c.item + engine::Vec2{3.0f, 0.0f}));
        ResetGameForTests();
    }
}
