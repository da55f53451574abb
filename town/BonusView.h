#pragma once
// The eating or pick-up effect of a bonus and the acorns it hands out.
#include "engine/Math.h"
#include "engine/Object.h"
#include "town/Bonus.h"

class BonusView : public engine::Component {
public:
    Bonus::Type type = Bonus::Type::None;
    int acorn_layer = -1, acorn_order = -1;
    static BonusView* Show(Bonus::Type type, engine::Vec2 pos, int layer, int acorn_layer, int acorn_order);
};
