// Where the items of the catalogue come to lie, and the retry of failed placements.
#include <map>

#include "core/Utils.h"
#include "engine/Log.h"
#include "items_support.h"
#include "town/Item.h"
#include "town/Obstacles.h"
#include "world/Territory.h"

namespace {
using I = Item::Type;
using T = Territory::Type;

// GetRect fills in centre and full size and returns false past the last rectangle, which ends the
// loop. The 0.01 allows for rounding at the edges; a territory without rectangles contains
// nothing.
bool InsideTerritory(Territory* t, engine::Vec2 p) {
    engine::Vec2 c, s;
    for (size_t i = 0; t->GetRect(i, c, s); ++i)
        if (std::fabs(p.x - c.x) <= s.x / 2 + 0.01f && std::fabs(p.y - c.y) <= s.y / 2 + 0.01f) return true;
    return false;
}
}  // namespace

TEST_F(ItemsTest, EveryFindableItemGetsAStoredPlaceThatKeepsItsDistances) {
    BootMole();
    // Two long tunnels across the soil, so the distance to dug nodes is tried.
    for (float y : {-20.0f, -50.0f}) {
        Hole* prev = nullptr;
        // From -280 to 380 in steps of 30 gives 23 nodes per tunnel, 46 in all, which clears the
        // check for 40 below.
        for (float x = -280.0f; x <= 380.0f; x += 30.0f) prev = Lay({x, y}, prev);
    }
    const size_t dug = topo->holes.size();
    ASSERT_GE(dug, 40u);
    // The flags must be saved before the boot, because the boot itself places the items and the
    // test makes no placement call of its own. The tunnels have to come back from the same save.
    RebootWith({Data::Key::GetOpeningAcorn, Data::Key::GetFirstItem, Data::Key::FirstCompleted});
    ASSERT_EQ(topo->holes.size(), dug);
    // A crowded territory may refuse a few draws; the retries after the cap checks place them.
    for (int retry = 0; retry < 20 && !topo->lost_items.empty(); ++retry) topo->SetLostItems();
    EXPECT_TRUE(topo->lost_items.empty()) << topo->lost_items.size() << " not placed";

    std::map<T, std::vector<engine::Vec2>> by_territory;
    int placed = 0;
    for (int i = 0; i < Item::Count; ++i) {
        const auto type = static_cast<I>(i);
        SCOPED_TRACE(Item::TypeName(type));
        Item* obj = topo->GetItem(type);
        // Types without an area are never laid out. There are three of them, hence the Count - 3
        // in the totals.
        if (Item::GetArea(type) == Data::Area::Type::None) {
            EXPECT_EQ(obj, nullptr);
            EXPECT_EQ(Record(type).exist, 0);
            continue;
        }
        ASSERT_NE(obj, nullptr);
        ++placed;
        const engine::Vec2 p = Record(type).pos;
        EXPECT_EQ(Record(type).exist, 1);
        EXPECT_LT(engine::Vec2::Distance(obj->Pos(), p), 0.01f);
        const T t = Item::GetTerritory(type);
        ASSERT_NE(t, T::None);
        EXPECT_TRUE(InsideTerritory(topo->GetTerritory(t), p));
        // The place is added to the list only after this loop, so each pair within a territory is
        // compared once and no item is measured against itself.
        for (engine::Vec2 other : by_territory[t]) EXPECT_GE(engine::Vec2::Distance(p, other), Item::SafeDistance);
        by_territory[t].push_back(p);
        // Dug nodes, warps and obstacles matter only for items in the soil; an indoor item is done
        // at this point.
        if (Territory::IsIndoor(t)) continue;
        for (auto& [id, unit] : topo->holes) EXPECT_GE(engine::Vec2::Distance(unit->pos(), p), Item::SafeDistance);
        EXPECT_FALSE(topo->IsOverlapWarp(p));
        engine::Vec2 nearest;
        EXPECT_FALSE(topo->IsOverlapObstacles(Utils::Circle(p, 1.0f), nearest));
    }
    EXPECT_EQ(placed, Item::Count - 3);
    // The gems got fifteen different territories, stored with them.
    std::set<T> gem_territories;
    // Relies on the gems standing side by side in the enum from Garnet to Platinum. A set drops
    // duplicates, so a size of 15 means that no two gems share a territory.
    for (int i = static_cast<int>(I::Garnet); i <= static_cast<int>(I::Platinum); ++i)
        gem_territories.insert(Record(static_cast<I>(i)).territory_type);
    EXPECT_EQ(gem_territories.size(), 15u);
    EXPECT_EQ(gem_territories.count(T::None), 0u);

    // A restart shows every item at its stored place again, once.
    std::map<int, engine::Vec2> before;
    // Copied out first, since Record reads the live data, which the reset and the new boot
    // replace.
    for (int i = 0; i < Item::Count; ++i) before[i] = Record(static_cast<I>(i)).pos;
    Data::Flush();
    ResetGameForTests();
    BootMole();
    // The count catches an item shown twice or left out, and the loop below catches one that was
    // drawn a new place.
    EXPECT_EQ(static_cast<int>(topo->items.size()), Item::Count - 3);
    for (auto& h : topo->items) EXPECT_LT(engine::Vec2::Distance(h->Pos(), before[static_cast<int>(h->type)]), 0.01f);
}

// Placement goes in stages: the opening flag alone brings just the candy, within 20 units of the
// mole, and the first find brings the rest except the gems.
TEST_F(ItemsTest, FirstItemComesNearTheMoleAndOnlyItUntilTheFirstFind) {
    BootMole();
    data->SetAchieved(Data::Key::GetOpeningAcorn);
    topo->SetItemPosAll();
    ASSERT_EQ(topo->items.size(), 1u);
    EXPECT_EQ(topo->items[0]->type, I::Candy_0);
    EXPECT_LE(engine::Vec2::Distance(Record(I::Candy_0).pos, Pos()), 20.0f);

    // The flag of the first find brings the bulk; nothing twice, no gem yet.
    data->SetAchieved(Data::Key::GetFirstItem);
    topo->TriggerKey(Data::Key::GetFirstItem);
    // A second trigger with another key must not lay out the same items again, which the count per
    // type checks.
    topo->TriggerKey(Data::Key::HelpAcorn);
    std::map<I, int> count;
    for (auto& h : topo->items) ++count[h->type];
    for (auto& [type, n] : count) EXPECT_EQ(n, 1) << Item::TypeName(type);
    EXPECT_EQ(count.count(I::Garnet), 0u);
    // Lost items are added because a crowded territory may refuse some on the first pass. Left out
    // are the three types without an area and the fifteen gems.
    EXPECT_EQ(topo->items.size() + topo->lost_items.size(), static_cast<size_t>(Item::Count - 3 - 15));
}

// Takes the candy from a blocked territory to a free one. A failed item is listed once, keeps
// exist at 0 and stays listed through failed retries, then leaves the list when it is placed.
TEST_F(ItemsTest, FailedPlacementWaitsInTheLostListUntilRoomIsMade) {
    BootMole();
    data->SetAchieved(Data::Key::GetOpeningAcorn);
    // A slab over the whole first territory.
    auto* slab = engine::World::CreateObject("slab", engine::World::FindRoot("Manager"));
    Territory* opening = topo->GetTerritory(T::Opening);
    engine::Vec2 c, s;
    ASSERT_TRUE(opening->GetRect(0, c, s));
    slab->SetLocalPosition({c.x, c.y, 0.0f});
    // Four units larger than the rectangle, so the slab reaches 2 beyond each edge and leaves no
    // free spot at the border.
    slab->AddComponent<engine::SpriteRenderer>()->size = {s.x + 4.0f, s.y + 4.0f};
    auto* obstacle = slab->AddComponent<Obstacles>();
    obstacle->Init();
    topo->obstacles.emplace_back(obstacle);

    topo->SetItemPosAll();
    // The second pass fails as well and must not list the candy twice.
    topo->SetItemPosAll();
    EXPECT_EQ(topo->lost_items, std::vector<I>{I::Candy_0});
    EXPECT_EQ(Record(I::Candy_0).exist, 0);
    topo->SetLostItems();
    EXPECT_EQ(topo->lost_items.size(), 1u);

    // Taking the slab out of this list is enough to make room, although its object remains in the
    // world.
    topo->obstacles.pop_back();
    topo->SetLostItems();
    EXPECT_TRUE(topo->lost_items.empty());
    EXPECT_NE(topo->GetItem(I::Candy_0), nullptr);
    EXPECT_EQ(Record(I::Candy_0).exist, 1);
    // Placed once: a later retry or placement pass adds no second object.
    topo->SetLostItems();
    topo->SetItemPosAll();
    EXPECT_EQ(topo->items.size(), 1u);
}

// A territory that cannot be drawn from is handled unlike a full one: the item does not go to the
// lost list, so SetLostItems has nothing to retry.
TEST_F(ItemsTest, TerritoryWithNothingToDrawFromIsSkippedWithAWarning) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*spoil)(Territory*);
    };
    const Case cases[] = {
        {"no rectangle",
         [](Territory* t) {
             t->list.clear();
             t->SetPer();
         }},
        {"all weights 0", [](Territory* t) { t->per.assign(t->per.size(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootMole();
        data->SetAchieved(Data::Key::GetOpeningAcorn);
        Territory* opening = topo->GetTerritory(T::Opening);
        // Shows that the territory could be drawn from before it was spoiled, so the change to
        // false comes from the case itself.
        ASSERT_TRUE(opening->CanDraw());
        c.spoil(opening);
        EXPECT_FALSE(opening->CanDraw());
        // Has to exist before SetItemPos runs in order to catch its warning. The same text is
        // expected for both cases, even where rectangles remain and only the weights are 0.
        engine::LogCapture log;
        EXPECT_FALSE(topo->SetItemPos(I::Candy_0, true));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no rectangle"));
        EXPECT_TRUE(topo->items.empty());
        EXPECT_TRUE(topo->lost_items.empty());
        EXPECT_EQ(Record(I::Candy_0).exist, 0);
        ResetGameForTests();
    }
}
