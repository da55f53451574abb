/*
 * Animates the scale of a sprite mask, either once between two given sizes or as a spotlight that
 * shrinks and then moves between two smaller sizes. Both ways build the single shared instance
 * through MakeIris, which disposes of the previous one first, and then start a coroutine on the
 * UI, or on the mask's own component when there is no UI. Dispose picks how to stop that coroutine
 * by the same test on the UI, and does so before it destroys the root.
 */
#include "ui/IrisOut.h"

#include <algorithm>

#include "core/Layer.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "ui/Common.h"
#include "ui/UI.h"


namespace Common {

// ---- Iris and spotlight ----------------------------------------------------

std::unique_ptr<IrisOut> IrisOut::instance;

namespace {
// The old iris goes before the copy is tried, so a failed copy leaves no instance at all. The mask
// may still be null in the result, which is why both callers test it as well.
IrisOut* MakeIris(engine::Object* parent, engine::Vec2 pos) {
    IrisOut::Dispose();
    engine::Object* r = Copy("Prefab/iris_out", parent);
    if (!r) return nullptr;
    IrisOut::instance = std::make_unique<IrisOut>();
    IrisOut* iris = IrisOut::instance.get();
    iris->root = r;
    Utils::SetPosition(r, pos);
    iris->mask = r->Find("mask");
    return iris;
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references to the caller's arguments would dangle after the first suspension.
engine::Routine IrisRun(engine::Handle<engine::Object> mask, float from, float to, std::function<void()> cb) {
    co_await Utils::Scalling(mask.get(), from, to, 0.01f, 0.03f, nullptr);
    if (cb) cb();
}

engine::Routine SpotRun(engine::Handle<engine::Object> mask) {
    co_await Utils::Scalling(mask.get(), 25.0f, 3.0f, 0.01f, 0.03f, nullptr);
    // The mask can be destroyed while the first scaling is awaited, so the handle is tested again
    // before it is used.
    if (!mask) co_return;
    co_await Utils::ScallingRound(mask.get(), 3.0f, 4.0f, 0.01f, 0.02f, 10000, 0.1f, nullptr);
}
}  // namespace

void IrisOut::Show(float start_scale, float end_scale, std::function<void()> callback) {
    IrisOut* iris = MakeIris(CenterAnchor(), {0.0f, 0.0f});
    if (!iris || !iris->mask) {
        // Without a template or a mask there is nothing to animate, and the callback runs at once
        // so that whatever waits for it still goes on.
        if (callback) callback();
        return;
    }
    iris->mask->SetLocalScale({start_scale, start_scale, 1.0f});
    engine::Component* owner = UI::instance ? static_cast<engine::Component*>(UI::instance)
                                            : iris->mask->GetComponent<engine::SpriteMask>();
    iris->anim = owner->StartCoroutine(IrisRun(iris->mask, start_scale, end_scale, std::move(callback)));
}

void IrisOut::Focus(engine::Object* parent, engine::Vec2 pos) {
    IrisOut* iris = MakeIris(parent, pos);
    if (!iris || !iris->mask) return;
    if (auto* m = iris->mask->GetComponent<engine::SpriteMask>()) m->SetSortingLayerId(Layer::SL_UIFront);
    if (engine::Object* b = iris->root->Find("bg"))
        if (auto* sr = b->GetComponent<engine::SpriteRenderer>()) {
            sr->SetSortingLayerId(Layer::SL_UIFront);
            sr->color = {0.0f, 0.0f, 0.0f, 0.5f};
        }
    engine::Component* owner = UI::instance ? static_cast<engine::Component*>(UI::instance)
                                            : iris->mask->GetComponent<engine::SpriteMask>();
    iris->anim = owner->StartCoroutine(SpotRun(iris->mask));
}

void IrisOut::Dispose() {
    if (!instance) return;
    if (UI::instance) Utils::StopCoroutine(UI::instance, instance->anim);
    else engine::Scheduler::Stop(instance->anim);
    if (instance->root) engine::World::Destroy(instance->root.get());
    instance.reset();
}

}  // namespace Common
