#pragma once
// The not-enough-acorns prompt: its buy button runs the caller's purchase, close closes it.
#include <functional>
#include <memory>

#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class TouchEvent;

namespace Common {

class PromptAcorn {
public:
    static std::unique_ptr<PromptAcorn> instance;
    engine::Handle<engine::Object> root;
    engine::Handle<engine::Object> text;
    engine::Handle<TouchEvent> b_close;
    engine::Handle<TouchEvent> b_buy;
    engine::Handle<engine::Object> buy_text;
    engine::Handle<engine::Component> owner;
    std::function<void()> close_action;
    engine::RoutineId anim;

    static void Create(engine::Component* owner, engine::Object* t, engine::Vec2 pos, std::function<void()> cb_buy,
                       std::function<void()> cb_close);
    static void SetActive(bool active);
    static void Dispose();
    static bool Exist() { return instance && instance->root; }
    // Back key: closes a shown prompt; false when there is none or it is hidden.
    static bool ForceClose();
};

}  // namespace Common
