/*
 * Holds one iris at a time through a static owning pointer, with handles to its root and mask and
 * the id of its animation. Exist needs both an instance and a root.
 */
#pragma once
// The opening iris and the spotlight of the guides.
#include <functional>
#include <memory>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace Common {

class IrisOut {
public:
    static std::unique_ptr<IrisOut> instance;
    engine::Handle<engine::Object> root;
    engine::Handle<engine::Object> mask;
    engine::RoutineId anim;
    static void Show(float start_scale, float end_scale, std::function<void()> callback);
    static void Focus(engine::Object* parent, engine::Vec2 pos);
    static void Dispose();
    static bool Exist() { return instance && instance->root; }
};

}  // namespace Common
