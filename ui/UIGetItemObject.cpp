/*
 * Runs a small picture's flight in two stages, driven by per-frame _Update calls once Init has
 * registered the object. It floats to a point up and to the left of its start, then takes the
 * button's position as its target and speeds up until it arrives, when it unregisters and destroys
 * itself.
 */
#include "ui/UIGetItemObject.h"

#include <cmath>

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "ui/UI.h"

UIGetItemObject* UIGetItemObject::Create() {
    engine::Object* root = UI::instance ? UI::instance->transform() : nullptr;
    if (!root) return nullptr;
    engine::Object* o = engine::Content::Instantiate("Prefab/ui_get_item_object", root);
    UIGetItemObject* fly = o ? o->GetComponent<UIGetItemObject>() : nullptr;
    if (!fly) {
        Utils::Warning("UIGetItemObject: the template \"Prefab/ui_get_item_object\" did not load");
        if (o) engine::World::Destroy(o);
        return nullptr;
    }
    fly->Init();
    return fly;
}

void UIGetItemObject::Init() {
    transform()->SetActive(true);
    speed = SpeedMin;
    state = State::Floating;
    const engine::Vec3 p = transform()->localPosition();
    target = {p.x - 0.2f, p.y + 0.5f};
    Manager::AddUpdate(this);
}

engine::Vec2 UIGetItemObject::ButtonPos() const {
    engine::Object* parent = transform()->parent();
    engine::Object* button = UI::GetButtonItem();
    if (!button || !parent) {
        // No button to aim at: down to the bottom menu's corner.
        return {stay_pos.x - 2.6f, stay_pos.y - 6.0f};
    }
    return parent->InverseTransformPoint(button->position()).xy();
}

// The gain is per call and depends on the share p of the flight already covered. With a flight of
// 10 and 9.5 left, p is 0.05 and the gain is 0.2 + 0.25 = 0.45; with 9 left it is 10. SpeedMax is
// tested before adding, so 45 can become 55. A zero-length flight counts as complete, and the
// negated floor test also turns NaN into SpeedMin.
float UIGetItemObject::NextSpeed(float speed, float flight, float left) {
    if (speed < SpeedMax) {
        const float D = Utils::Ceil3rd(flight);
        const float d = Utils::Ceil3rd(left);
        const float p = D > 0.0f ? 1.0f - d / D : 1.0f;
        speed += p < 0.06f ? 0.2f + 5.0f * p : 10.0f;
    }
    // Never slower than the start, so the flight always ends.
    if (!(speed >= SpeedMin)) speed = SpeedMin;
    return speed;
}

void UIGetItemObject::_Update() {
    if (state == State::Floating) {
        if (!MoveTowards(target, Margin)) return;
        // Stored before ButtonPos runs, because its fallback aims relative to stay_pos; NextSpeed
        // later measures the flight's length from the same point.
        stay_pos = transform()->localPosition().xy();
        target = ButtonPos();
        state = State::Go;
        return;
    }
    const engine::Vec2 here = transform()->localPosition().xy();
    speed = NextSpeed(speed, engine::Vec2::Distance(stay_pos, target), engine::Vec2::Distance(here, target));
    if (MoveTowards(target, Margin)) Arrived();
}

void UIGetItemObject::Arrived() {
    Manager::RemoveUpdate(this);
    engine::World::Destroy(gameObject());
    UI::ScallingButtonitem();
    // Gives back the plus button that UIItemGet::Init switched off.
    UI::SetPlusEnabled(true);
}

MOLE_COMPONENT(UIGetItemObject);
