#pragma once
// The error bubbles: digging too deep and an obstacle in the way.
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class ErrorMsg : public engine::Component {
public:
    static engine::Handle<engine::Object> instance;
    static int removed_count;
    static void ShowDigging(engine::Vec2 pos, int level);
    static void ShowObstacle(engine::Vec2 pos);
    static bool Exist() { return static_cast<bool>(instance); }
};
