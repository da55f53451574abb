#pragma once
// Hindrances close parts of the world until enough different items have been found.
// (Kinds, fixed per-kind tables and the open test for now; the scene object comes later.)
#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/Math.h"
#include "world/Territory.h"

class Hindrance {
public:
    enum class Type : int32_t {
        None = -1,
        SleepingCat = 0,
        Buckect,
        Tricycle,
        Basement,
        ForestSquirrel,
        ForestPipe,
        ForestRockLower,
        SewerCrack,
        ForestRockUpper,
        StoreCart,
        Tire,
        StoreB1FL,
        StoreB1FR,
        CarryCase,
        RockB1FLower,
        SeaCalm,
        SeaPipe,
        SeaRock,
        OutOfOrder,
        CaveSand,
        SubwayRock,
        Ammonite,
        CatSubway,
        Max
    };

    static constexpr int Count = static_cast<int>(Type::Max);

    // Different found items that open each kind.
    static const std::array<int, Count> NeedItemCountT;
    // Condition panel offset, relative to the hindrance (world units).
    static const std::array<engine::Vec2, Count> CondPos;
    // Added to the hindrance's local position while its panel is open.
    static const std::array<engine::Vec2, Count> CameraOffset;
    // Map rectangles not yet released (Manager-local space); 8 at first.
    // Territory::Range stands in for Utils::Corner.
    static std::map<Type, Territory::Range> MapHindrances;

    // Number of different items found so far: the found items of the game state
    // (tests put their own count here); empty counts as none found.
    static std::function<int()> found_item_count;

    // True for None; else whether enough different items have been found.
    // False for a value outside the table.
    static bool ChkCond(Type type);

    // The hindrance whose condition panel is open, or none.
    static Hindrance* cond;
    // Closes the open condition panel; nothing when none is open.
    void RemoveCond();
    // Items needed to open a kind; 0 for a value outside the table.
    static int GetNeedItemCount(Type type);
};
