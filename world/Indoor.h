#pragma once
// A point inside an indoor area (basement, sewer, car park, caves, store floor,
// subway, escalator).
#include "town/Hindrance.h"
#include "world/Hole.h"

class Indoor : public Hole {
public:
    enum class Area : int32_t {
        None = -1,
        Basement = 0,
        Sewer,
        UndergroundParking,
        Cave_0,
        Cave_1,
        Cave_2,
        Cave_3,
        StoreB1F_L,
        StoreB1F_R,
        Subway,
        Escalator,
        Max
    };
    static constexpr int AreaCount = static_cast<int>(Area::Max);
    // The reach of a tap inside an indoor area.
    static constexpr float Distance = 2.0f;

    Hindrance::Type cond = Hindrance::Type::None;
    Hindrance::Type release_map_hindrance = Hindrance::Type::None;
    Area area = Area::None;

    // Scene fields of a node plus "cond", "release_map_hindrance", "area".
    void Fields(engine::FieldVisitor& v) override;
    bool ChkCond() override;
};
