#pragma once
// Base of everything the main loop updates.
#include "engine/Math.h"
#include "engine/Object.h"

class Updater : public engine::Component {
public:
    engine::Vec2 prev_pos{};
    engine::Vec2 first_touch_pos{};

    virtual float GetBaseSpeed() { return 1.0f; }
    virtual void _Update() {}
    virtual void _LateUpdate() {}

    // Moves the local position straight toward `pos`; true when within `margin`.
    bool MoveTowards(engine::Vec2 pos, float margin);
};
