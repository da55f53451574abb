/*
 * Keeps one shared camera component, taken from the main camera, and serves the static calls
 * through it. FollowCamera does nothing until Init has found that component. IsFit asks the main
 * camera directly and needs no Init.
 */
#include "ui/DisplayManager.h"

#include "engine/Content.h"

#include "core/Manager.h"
#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/World.h"

DisplayManager* DisplayManager::instance = nullptr;

void DisplayManager::Init() {
    if (instance) return;
    engine::Camera* cam = engine::Camera::main();
    // `instance` stays null here, so a later call can try again.
    if (!cam) return;
    instance = cam->GetComponent<DisplayManager>();
    if (instance) Manager::AddUpdate(instance);
}

void DisplayManager::FollowCamera(engine::Vec2 pos, bool immediately) {
    if (!instance) return;
    if (immediately) {
        instance->target = pos;
        auto p = instance->transform()->localPosition();
        // The camera keeps its own depth.
        instance->transform()->SetLocalPosition({pos.x, pos.y, p.z});
        return;
    }
    engine::Vec2 d = pos - instance->target;
    float step = 10.0f * Manager::DeltaTime();
    float len = d.magnitude();
    // Snapping within one step avoids overshoot and a division by zero. With a step of 1, a target
    // at (0, 0) heading for (3, 4) has length 5 and moves to (0.6, 0.8).
    instance->target = len <= step || len == 0.0f ? pos : instance->target + d / len * step;
}

bool DisplayManager::IsFit(engine::Object* obj, float width, float height) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !obj) return false;
    engine::Vec2 s = cam->WorldToScreenPoint(obj->position());
    float w = static_cast<float>(engine::Input::screenWidth()), h = static_cast<float>(engine::Input::screenHeight());
    return s.x >= width && s.x <= w - width && s.y >= height && s.y <= h - height;
}

void DisplayManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(DisplayManager);
