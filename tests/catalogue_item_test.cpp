/*
 * Checks the item catalogue: the static table with one row per kind, the clothes slots and sets
 * that must agree with it, and the calls that combine it with a Data state. Item::Init connects
 * the two by storing the state's pointer, filling ClothesHash and taking over the gem territories,
 * so tests of conditions or territories call it first. Since that state belongs to the whole
 * process, those tests use the fixture, while the table tests use plain TEST. The last test draws
 * from the shared bag of random territories and empties it before and after.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Data.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "town/Item.h"
#include "world/Territory.h"

namespace {

using I = Item::Type;
using T = Territory::Type;
using K = Data::Key;
using A = Data::Area::Type;

int Int(I type) { return static_cast<int>(type); }

// Restores the process-wide catalogue state a test touches.
class CatalogueItem : public ::testing::Test {
protected:
    // Runs after the test body, when its local Data objects are already destroyed, so the pointer
    // Init stored must be dropped here. The gems are reset because SetTerritory changes the shared
    // table, and a drawn territory would otherwise show up in later tests, such as RowCounts,
    // which expects None for gems.
    void TearDown() override {
        Item::data = nullptr;
        Item::current = I::None;
        for (I gem = I::Garnet; Int(gem) <= Int(I::Platinum); gem = static_cast<I>(Int(gem) + 1))
            Item::SetTerritory(gem, T::None);
    }
};

// The numbers matter because other code here casts between int and Type: the loops run over plain
// ints and the slot maps are keyed by int. Gems fill 80 to 94, which makes 15 kinds.
TEST(CatalogueItemTable, KindValues) {
    EXPECT_EQ(Int(I::Candy_0), 0);
    EXPECT_EQ(Int(I::Gramophone), 79);
    EXPECT_EQ(Int(I::Garnet), 80);
    EXPECT_EQ(Int(I::Platinum), 94);
    EXPECT_EQ(Int(I::Ladybug), 95);
    EXPECT_EQ(Int(I::BoxingGloves), 133);
    EXPECT_EQ(Int(I::GoldClock), 134);
    EXPECT_EQ(Int(I::GoldSuit), 136);
    EXPECT_EQ(Int(I::Max), 137);
}

TEST(CatalogueItemTable, RowCounts) {
    ASSERT_EQ(Item::MetaMap.size(), 137u);
    int clothes = 0, gems = 0, rewards = 0;
    for (int i = 0; i < Item::Count; ++i) {
        const auto it = Item::MetaMap.find(static_cast<I>(i));
        // Stops the test at a missing kind, since the lines below dereference the iterator.
        ASSERT_NE(it, Item::MetaMap.end()) << i;
        const Item::Meta& m = it->second;
        clothes += m.clothes;
        gems += m.rare == 1;
        rewards += m.rare == 2;
        const bool in_slot = Item::HeadClothes.contains(i) || Item::BodyClothes.contains(i) ||
                             Item::ArmClothes.contains(i);
        // The clothes flag and the slot maps are separate data, so this fails both for an outfit
        // without a slot and for a slot entry whose row is no outfit.
        EXPECT_EQ(m.clothes, in_slot) << i;
        // Only the login rewards have no place; only they and the gems no fixed territory.
        EXPECT_EQ(m.area == A::None, m.rare == 2) << i;
        EXPECT_EQ(m.territory == T::None, m.rare != 0) << i;
    }
    // Equals the sum of the three slot sizes checked in SlotsAndSpriteIndices: 19 + 16 + 15 = 50.
    EXPECT_EQ(clothes, 50);
    EXPECT_EQ(gems, 15);
    EXPECT_EQ(rewards, 3);
}

TEST(CatalogueItemTable, SpotRows) {
    struct Row {
        I kind;
        A area;
        T territory;
        int rare;
        int price;
        K cond;
        bool clothes;
    };
    const Row rows[] = {
        {I::Candy_0, A::SeasideTown, T::Opening, 0, 0, K::None, false},
        {I::Eraser_0, A::SeasideTown, T::HomeUpper, 0, 0, K::GetFirstItem, false},
        {I::Gramophone, A::SeasideTown, T::SubwayLower_0, 0, 0, K::GetFirstItem, false},
        {I::Coin, A::SeasideTown, T::StoreAreaDeep, 0, 0, K::GetFirstItem, false},
        {I::SringShot, A::SeasideTown, T::SewerLower, 0, 0, K::GetFirstItem, false},
        {I::Garnet, A::SeasideTown, T::None, 1, 300, K::FirstCompleted, false},
        {I::Platinum, A::SeasideTown, T::None, 1, 300, K::FirstCompleted, false},
        {I::Bandaid, A::SeasideTown, T::HomeUpper, 0, 10, K::GetFirstItem, true},
        {I::Gloves, A::SeasideTown, T::Sea_1, 0, 300, K::GetFirstItem, true},
        {I::Ladybug, A::SeasideTown, T::ForestGround, 0, 40, K::GetFirstItem, true},
        {I::Horn, A::SeasideTown, T::UndergroundParkingInnder, 0, 100, K::GetFirstItem, true},
        {I::Crest, A::SeasideTown, T::Sewer, 0, 150, K::GetFirstItem, true},
        {I::BoxingGloves, A::SeasideTown, T::SubwayLower_0, 0, 400, K::GetFirstItem, true},
        {I::GoldClock, A::None, T::None, 2, 0, K::None, true},
        {I::GoldSuit, A::None, T::None, 2, 0, K::None, true},
    };
    for (const Row& r : rows) {
        const Item::Meta& m = Item::MetaMap.at(r.kind);
        SCOPED_TRACE(Int(r.kind));
        EXPECT_EQ(m.area, r.area);
        EXPECT_EQ(m.territory, r.territory);
        EXPECT_EQ(m.rare, r.rare);
        EXPECT_EQ(m.acorn_count, r.price);
        EXPECT_EQ(m.cond_key, r.cond);
        EXPECT_EQ(m.clothes, r.clothes);
        // The getters are compared with the same expected values as the row, so they cannot drift
        // from the table.
        EXPECT_EQ(Item::GetRare(r.kind), r.rare);
        EXPECT_EQ(Item::GetAcornCount(r.kind), r.price);
    }
}

TEST(CatalogueItemTable, PricesByGroup) {
    for (const auto& [kind, m] : Item::MetaMap) {
        SCOPED_TRACE(Int(kind));
        // Rarity is tested before clothes because the login rewards are clothes too: GoldClock
        // costs 0 and would fail the minimum of 10 in the clothes branch.
        if (m.rare == 1) {
            EXPECT_EQ(m.acorn_count, 300);
        } else if (m.rare == 2) {
            EXPECT_EQ(m.acorn_count, 0);
        } else if (m.clothes) {
            EXPECT_GE(m.acorn_count, 10);
            EXPECT_LE(m.acorn_count, 400);
        } else {
            EXPECT_EQ(m.acorn_count, 0);
        }
    }
}

TEST(CatalogueItemTable, SlotsAndSpriteIndices) {
    // Each slot's pictures are numbered 0..n-1 with no gap, and no kind has two slots.
    const std::pair<const std::map<int, int>*, int> slots[] = {
        {&Item::HeadClothes, 19}, {&Item::BodyClothes, 16}, {&Item::ArmClothes, 15}};
    std::set<int> seen;
    for (const auto& [slot, size] : slots) {
        // Also guards the begin and rbegin calls below, which must not be dereferenced on an empty
        // set.
        ASSERT_EQ(static_cast<int>(slot->size()), size);
        std::set<int> indices;
        for (const auto& [kind, sprite] : *slot) {
            EXPECT_TRUE(seen.insert(kind).second) << kind;
            indices.insert(sprite);
        }
        // The set drops repeats, so a full size together with the lowest and highest value proves
        // there is no gap: 16 different whole numbers from 0 to 15 must be all of them.
        EXPECT_EQ(static_cast<int>(indices.size()), size);
        EXPECT_EQ(*indices.begin(), 0);
        EXPECT_EQ(*indices.rbegin(), size - 1);
    }
    // Sprite numbers do not follow the kind numbers: GoldSuit is the last kind, 136, yet has body
    // sprite 14, while TurtleShell has 15.
    EXPECT_EQ(Item::HeadClothes.at(Int(I::Cap_0)), 0);
    EXPECT_EQ(Item::HeadClothes.at(Int(I::GoldHelmet)), 15);
    EXPECT_EQ(Item::HeadClothes.at(Int(I::Crest)), 16);
    EXPECT_EQ(Item::BodyClothes.at(Int(I::Spikes)), 4);
    EXPECT_EQ(Item::BodyClothes.at(Int(I::GoldSuit)), 14);
    EXPECT_EQ(Item::BodyClothes.at(Int(I::TurtleShell)), 15);
    EXPECT_EQ(Item::ArmClothes.at(Int(I::Bandaid)), 0);
    EXPECT_EQ(Item::ArmClothes.at(Int(I::GoldClock)), 11);
    EXPECT_EQ(Item::ArmClothes.at(Int(I::BoxingGloves)), 14);
}

TEST(CatalogueItemTable, ClothesSets) {
    EXPECT_EQ(Item::RearBodyClothes, (std::set<I>{I::Wings, I::BeeWings}));
    EXPECT_EQ(Item::SkipRotateBodyScale,
              (std::set<I>{I::Backpack, I::Sword, I::FlowerBag, I::ClamBag, I::TurtleShell}));
    EXPECT_EQ(Item::ArmClothesR, (std::set<I>{I::Gloves, I::LongNail, I::SpikyBracelet,
                                              I::PotHolder, I::BoxingGloves}));
    // A kind in one of these sets but not in the matching slot map would have no sprite number
    // there.
    for (I k : Item::RearBodyClothes) EXPECT_TRUE(Item::BodyClothes.contains(Int(k)));
    for (I k : Item::SkipRotateBodyScale) EXPECT_TRUE(Item::BodyClothes.contains(Int(k)));
    for (I k : Item::ArmClothesR) EXPECT_TRUE(Item::ArmClothes.contains(Int(k)));

    EXPECT_TRUE(Item::HasRear(I::Wings));
    EXPECT_FALSE(Item::HasRear(I::SuitBlue));
    EXPECT_FALSE(Item::HasRear(I::None));
    EXPECT_TRUE(Item::HasArmR(I::PotHolder));
    EXPECT_FALSE(Item::HasArmR(I::Bandaid));
    EXPECT_FALSE(Item::HasArmR(I::Max));
}

TEST(CatalogueItemTable, Rewards) {
    // Valid reward indices are 0 to 2; the neighbours on both sides, -1 and 3, give None.
    EXPECT_EQ(Item::GetReward(0), I::GoldClock);
    EXPECT_EQ(Item::GetReward(1), I::GoldHelmet);
    EXPECT_EQ(Item::GetReward(2), I::GoldSuit);
    EXPECT_EQ(Item::GetReward(-1), I::None);
    EXPECT_EQ(Item::GetReward(3), I::None);
}

TEST(CatalogueItemTable, GetAreaOutsideTheTable) {
    EXPECT_EQ(Item::GetArea(I::Candy_0), A::SeasideTown);
    EXPECT_EQ(Item::GetArea(I::Platinum), A::SeasideTown);
    EXPECT_EQ(Item::GetArea(I::GoldHelmet), A::None);
    for (int v : {-1, 137, 138, 1000, -2, -100000})
        EXPECT_EQ(Item::GetArea(static_cast<I>(v)), A::None) << v;
}

TEST_F(CatalogueItem, InitFillsClothesAndResetsCurrent) {
    // An earlier test may have run Init in this process, so the set is emptied to show that Init
    // is what fills it. For the same reason current gets a value other than None below.
    Item::ClothesHash.clear();
    EXPECT_FALSE(Item::IsClothes(I::Crest));
    Item::current = I::Apple;

    Data data;
    Item::Init(&data);
    EXPECT_EQ(Item::data, &data);
    EXPECT_EQ(Item::current, I::None);
    EXPECT_EQ(Item::ClothesHash.size(), 50u);
    EXPECT_TRUE(Item::IsClothes(I::Crest));
    EXPECT_TRUE(Item::IsClothes(I::GoldSuit));
    EXPECT_FALSE(Item::IsClothes(I::Candy_0));
    EXPECT_FALSE(Item::IsClothes(I::Garnet));
    EXPECT_FALSE(Item::IsClothes(I::None));

    // A second start rebuilds the same set.
    Item::Init(&data);
    EXPECT_EQ(Item::ClothesHash.size(), 50u);
}

TEST_F(CatalogueItem, ChkCondFollowsTheFlags) {
    Data data;
    Item::Init(&data);
    EXPECT_TRUE(Item::ChkCond(I::Candy_0));
    EXPECT_FALSE(Item::ChkCond(I::BottleLid_0));
    EXPECT_FALSE(Item::ChkCond(I::Cap_0));
    EXPECT_FALSE(Item::ChkCond(I::Garnet));

    // Each kind waits for the flag named in its own row. GetFirstItem therefore opens BottleLid_0
    // and BoxingGloves but leaves Garnet closed, whose row names FirstCompleted.
    data.SetAchieved(K::GetFirstItem);
    EXPECT_TRUE(Item::ChkCond(I::BottleLid_0));
    EXPECT_TRUE(Item::ChkCond(I::BoxingGloves));
    EXPECT_FALSE(Item::ChkCond(I::Garnet));

    data.SetAchieved(K::FirstCompleted);
    EXPECT_TRUE(Item::ChkCond(I::Garnet));
    EXPECT_TRUE(Item::ChkCond(I::Platinum));

    // Both flags are set by now, so these stay closed for lack of a row, not for lack of progress.
    EXPECT_FALSE(Item::ChkCond(I::None));
    EXPECT_FALSE(Item::ChkCond(I::Max));
}

TEST_F(CatalogueItem, ChkCondWithoutStateOnlyPassesUnconditioned) {
    Item::data = nullptr;
    // Candy_0 has the condition None and passes with no state to ask; Apple depends on a flag, and
    // without a state that counts as not achieved.
    EXPECT_TRUE(Item::ChkCond(I::Candy_0));
    EXPECT_FALSE(Item::ChkCond(I::Apple));
}

TEST(CatalogueItemTable, HasCondLogsTheFlagName) {
    engine::LogCapture log;
    EXPECT_TRUE(Item::HasCond(K::GetFirstItem));
    EXPECT_TRUE(Item::HasCond(K::FirstCompleted));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "GetFirstItem"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "FirstCompleted"));
    for (K k : {K::Opening, K::HelpOper, K::GetClothes, K::MapCompleted_0}) {
        // Cleared before each call so that the count below covers this call alone: one warning per
        // question, even when the answer is false.
        log.Clear();
        EXPECT_FALSE(Item::HasCond(k)) << static_cast<int>(k);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
    // Only the last key of the loop is still in the log, because the others were cleared.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "MapCompleted_0"));
    // Rows without a condition match None.
    EXPECT_TRUE(Item::HasCond(K::None));
}

TEST_F(CatalogueItem, TerritoryOfAGem) {
    Data data;
    Item::Init(&data);
    EXPECT_EQ(Item::GetTerritory(I::Garnet), T::None);
    EXPECT_EQ(Item::GetTerritory(I::Candy_0), T::Opening);

    // Drawn during play: the table and the state, as the world writes them.
    Item::SetTerritory(I::Garnet, T::Sea_0);
    data.SetItemTerritory(I::Garnet, T::Sea_0);
    EXPECT_EQ(Item::GetTerritory(I::Garnet), T::Sea_0);
    // It stays across a restart of the scene.
    Item::Init(&data);
    EXPECT_EQ(Item::GetTerritory(I::Garnet), T::Sea_0);
    // A restart on another state (a loaded copy) follows that state.
    Data other;
    other.SetItemTerritory(I::Garnet, T::HomeLower);
    // Init takes the gem's territory from the state it is given, so HomeLower replaces Sea_0 in
    // the table. Going back to data restores Sea_0, the value the range checks below start from.
    Item::Init(&other);
    EXPECT_EQ(Item::GetTerritory(I::Garnet), T::HomeLower);
    Item::Init(&data);

    // Out-of-range values change nothing.
    Item::SetTerritory(I::Garnet, static_cast<T>(42));
    Item::SetTerritory(I::Garnet, static_cast<T>(-2));
    EXPECT_EQ(Item::GetTerritory(I::Garnet), T::Sea_0);
    Item::SetTerritory(I::Max, T::Sea_0);
    Item::SetTerritory(I::None, T::Sea_0);
    EXPECT_EQ(Item::GetTerritory(I::None), T::None);
    EXPECT_EQ(Item::GetTerritory(I::Max), T::None);
    // Writing to None or Max must not add rows, as operator[] on a map would.
    EXPECT_EQ(Item::MetaMap.size(), 137u);
}

TEST(CatalogueTerritoryBag, EachTerritoryOncePerFill) {
    engine::Random::Seed(7);
    // The bag is shared by the process and may be partly used; only from an empty one does the
    // first draw start a fill of all 42.
    Item::RandomTerritories.clear();

    std::set<T> drawn;
    for (int i = 0; i < 42; ++i) {
        const T t = Item::GetRandomTerritories();
        ASSERT_GE(static_cast<int>(t), 0);
        ASSERT_LT(static_cast<int>(t), 42);
        EXPECT_TRUE(drawn.insert(t).second) << "drawn twice: " << static_cast<int>(t);
        // The fill happens inside the first draw, so 41 are left at i = 0 and none at i = 41.
        EXPECT_EQ(Item::RandomTerritories.size(), static_cast<size_t>(41 - i));
    }
    EXPECT_EQ(drawn.size(), 42u);
    EXPECT_TRUE(Item::RandomTerritories.empty());

    // The 43rd draw starts a new fill.
    const T t = Item::GetRandomTerritories();
    EXPECT_GE(static_cast<int>(t), 0);
    EXPECT_LT(static_cast<int>(t), 42);
    EXPECT_EQ(Item::RandomTerritories.size(), 41u);
    Item::RandomTerritories.clear();
}

}  // namespace
