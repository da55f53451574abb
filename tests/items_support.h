#pragma once
// A booted map scene for the items in the soil; puts the process-wide catalogue
// state back after each case.
#include "dig_support.h"
#include "town/Item.h"
#include "ui/UI.h"
#include "world/Territory.h"

class ItemsTest : public DigTest {
protected:
    void TearDown() override {
        for (int i = static_cast<int>(Item::Type::Garnet); i <= static_cast<int>(Item::Type::Platinum); ++i)
            Item::SetTerritory(static_cast<Item::Type>(i), Territory::Type::None);
        Item::RandomTerritories.clear();
        Item::current = Item::Type::None;
        DropBonusPool();
        DigTest::TearDown();
    }
    // The nodes' shared bonus pool outlives a test's world; its parked objects do not.
    static void DropBonusPool() {
        if (Node::pool_bonus) *Node::pool_bonus = Pool();
    }
    // Sets the flags and boots again on the same save.
    void RebootWith(std::initializer_list<Data::Key> keys) {
        for (Data::Key k : keys) data->SetAchieved(k);
        Data::Flush();
        ResetGameForTests();
        BootMole();
    }
    Item* Put(Item::Type type, engine::Vec2 pos) { return topo->AppearItem(type, pos); }
    const Data::ItemData& Record(Item::Type type) const { return data->items[static_cast<size_t>(type)]; }
};
