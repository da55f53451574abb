#include "town/Hindrance.h"

#include "core/DataHolder.h"

const std::array<int, Hindrance::Count> Hindrance::NeedItemCountT{
    19,  // SleepingCat
    11,  // Buckect
    11,  // Tricycle
    37,  // Basement
    25,  // ForestSquirrel
    37,  // ForestPipe
    83,  // ForestRockLower
    66,  // SewerCrack
    28,  // ForestRockUpper
    35,  // StoreCart
    28,  // Tire
    58,  // StoreB1FL
    66,  // StoreB1FR
    83,  // CarryCase
    51,  // RockB1FLower
    70,  // SeaCalm
    70,  // SeaPipe
    83,  // SeaRock
    58,  // OutOfOrder
    92,  // CaveSand
    111,  // SubwayRock
    108,  // Ammonite
    93,  // CatSubway
};

const std::array<engine::Vec2, Hindrance::Count> Hindrance::CondPos{
    engine::Vec2{0.0f, 3.5f},  // SleepingCat
    engine::Vec2{0.0f, 4.8f},  // Buckect
    engine::Vec2{0.0f, 6.0f},  // Tricycle
    engine::Vec2{0.0f, 3.2f},  // Basement
    engine::Vec2{0.0f, 3.7f},  // ForestSquirrel
    engine::Vec2{-2.5f, 0.0f},  // ForestPipe
    engine::Vec2{0.0f, 4.0f},  // ForestRockLower
    engine::Vec2{0.0f, 0.0f},  // SewerCrack
    engine::Vec2{0.0f, 2.84f},  // ForestRockUpper
    engine::Vec2{0.0f, 4.8f},  // StoreCart
    engine::Vec2{0.0f, 4.8f},  // Tire
    engine::Vec2{0.0f, 0.0f},  // StoreB1FL
    engine::Vec2{0.0f, 0.0f},  // StoreB1FR
    engine::Vec2{0.0f, 4.8f},  // CarryCase
    engine::Vec2{0.0f, 0.0f},  // RockB1FLower
    engine::Vec2{0.0f, 0.0f},  // SeaCalm
    engine::Vec2{0.0f, 0.0f},  // SeaPipe
    engine::Vec2{0.0f, 0.0f},  // SeaRock
    engine::Vec2{0.0f, 0.0f},  // OutOfOrder
    engine::Vec2{1.0f, 5.0f},  // CaveSand
    engine::Vec2{0.0f, 0.0f},  // SubwayRock
    engine::Vec2{0.0f, 0.0f},  // Ammonite
    engine::Vec2{0.0f, 3.7f},  // CatSubway
};

const std::array<engine::Vec2, Hindrance::Count> Hindrance::CameraOffset{
    engine::Vec2{0.0f, -1.15f},  // SleepingCat
    engine::Vec2{0.0f, 0.42f},  // Buckect
    engine::Vec2{0.0f, 0.0f},  // Tricycle
    engine::Vec2{0.0f, 0.0f},  // Basement
    engine::Vec2{0.0f, 0.0f},  // ForestSquirrel
    engine::Vec2{-2.5f, 0.0f},  // ForestPipe
    engine::Vec2{0.0f, 0.0f},  // ForestRockLower
    engine::Vec2{0.0f, 0.0f},  // SewerCrack
    engine::Vec2{0.0f, 0.0f},  // ForestRockUpper
    engine::Vec2{0.0f, 0.42f},  // StoreCart
    engine::Vec2{0.0f, 0.42f},  // Tire
    engine::Vec2{0.0f, 0.0f},  // StoreB1FL
    engine::Vec2{0.0f, 0.0f},  // StoreB1FR
    engine::Vec2{0.0f, 0.42f},  // CarryCase
    engine::Vec2{0.0f, 0.0f},  // RockB1FLower
    engine::Vec2{0.0f, 0.0f},  // SeaCalm
    engine::Vec2{0.0f, 0.0f},  // SeaPipe
    engine::Vec2{0.0f, 0.0f},  // SeaRock
    engine::Vec2{0.0f, 0.0f},  // OutOfOrder
    engine::Vec2{1.0f, 0.0f},  // CaveSand
    engine::Vec2{0.0f, 0.0f},  // SubwayRock
    engine::Vec2{0.0f, 0.0f},  // Ammonite
    engine::Vec2{0.0f, 0.0f},  // CatSubway
};

std::map<Hindrance::Type, Territory::Range> Hindrance::MapHindrances{
    {Hindrance::Type::ForestPipe, {110.0f, 130.0f, -52.0f, -64.0f}},
    {Hindrance::Type::ForestRockLower, {70.0f, 100.0f, -80.0f, -88.0f}},
    {Hindrance::Type::ForestRockUpper, {110.0f, 130.0f, -17.0f, -26.0f}},
    {Hindrance::Type::RockB1FLower, {225.0f, 231.0f, -72.0f, -83.0f}},
    {Hindrance::Type::SeaCalm, {-184.0f, -179.0f, -28.0f, -46.0f}},
    {Hindrance::Type::SeaPipe, {-176.0f, -171.0f, -67.0f, -83.0f}},
    {Hindrance::Type::SeaRock, {-162.0f, -149.0f, -84.0f, -89.0f}},
    {Hindrance::Type::Ammonite, {98.0f, 104.0f, -140.0f, -152.0f}},
};

std::function<int()> Hindrance::found_item_count = [] {
    const Data* data = DataHolder::Get();
    return data ? static_cast<int>(data->achieved_items.size()) : 0;
};

bool Hindrance::ChkCond(Type type) {
    if (type == Type::None) return true;
    const int i = static_cast<int>(type);
    if (i < 0 || i >= Count) return false;
    const int found = found_item_count ? found_item_count() : 0;
    return found >= NeedItemCountT[i];
}

int Hindrance::GetNeedItemCount(Type type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= Count) return 0;
    return NeedItemCountT[i];
}

Hindrance* Hindrance::cond = nullptr;

void Hindrance::RemoveCond() {
    if (cond == this) cond = nullptr;
}
