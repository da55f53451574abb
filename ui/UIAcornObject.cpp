/*
 * Moves one pooled acorn from a random spot to the counter's icon. Init places it and joins the
 * update list, but it stays put until Capture sets the target and switches the state. _Update then
 * speeds it up until Arrive plays a sound, leaves the list and returns it to its BonusView.
 */
#include "ui/UIAcornObject.h"

#include <algorithm>

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "media/SoundManager.h"
#include "ui/BonusView.h"
#include "ui/UIAcorn.h"

void UIAcornObject::Init(BonusView* v) {
    if (!sr) sr = gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    view = v;
    gameObject()->SetActive(true);
    speed = SpeedMin;
    // Zone 1, for example, gives x between -0.6 and 0.95 and a rest height between -7.65 and -6.9.
    // z must stay below PosMax, since z + 1 is an index too.
    const int z = Utils::Random(0, PosMax);
    const float x = Utils::Random(AcornPosX[z], AcornPosX[z + 1]);
    const float start_y = Utils::Random(AcornYMin, AcornYMax);
    const float rest_y = Utils::Random(AcornPosYBottom, AcornPosY[z]);
    target = {x, rest_y};
    engine::Object* parent = transform()->parent();
    engine::Object* outer = parent ? parent->parent() : nullptr;
    // The rest point is kept in the grandparent's space, because Capture moves the acorn there and
    // _Update measures the whole flight from it.
    engine::Vec3 p{x, rest_y, 0.0f};
    if (parent) p = parent->TransformPoint(p);
    if (outer) p = outer->InverseTransformPoint(p);
    stay_pos = p.xy();
    Utils::SetPosition(transform(), engine::Vec2{x, start_y});
    transform()->SetLocalEulerZ(static_cast<float>(Utils::Random(-70, 70)));
    if (sr) sr->sortingOrder = SortingOrderFront;
    state = State::Stay;
    Manager::AddUpdate(this);
}

void UIAcornObject::SetSortingLayerOrder(int layer, int sorting_layer, int order) {
    gameObject()->layer = layer;
    if (sr) {
        sr->SetSortingLayerId(sorting_layer);
        sr->sortingOrder = order;
    }
}

void UIAcornObject::Capture() {
    if (sr) sr->sortingOrder = SortingOrderFront;
    speed = 0.0f;
    engine::Object* parent = transform()->parent();
    engine::Object* outer = parent ? parent->parent() : nullptr;
    transform()->SetParent(outer, true);
    const engine::Vec2 icon = UIAcorn::GetIconPos();
    // Converted to the new parent's space, since the flight compares the target with
    // localPosition.
    target = outer ? outer->InverseTransformPoint({icon.x, icon.y, 0.0f}).xy() : icon;
    state = State::Capture;
}

void UIAcornObject::_Update() {
    if (state != State::Capture) return;
    // No counter to fly to: it lands where it is.
    if (!UIAcorn::instance) {
        Arrive();
        return;
    }
    if (speed < SpeedMax) {
        const engine::Vec2 at = transform()->localPosition().xy();
        const float whole = Utils::Ceil3rd(engine::Vec2::Distance(stay_pos, target));
        const float left = Utils::Ceil3rd(engine::Vec2::Distance(at, target));
        // p is the share of the flight covered: 0 adds 0.2 to the speed, 0.05 adds 0.45, and from
        // 0.06 on each update adds 10 until SpeedMax is reached.
        const float p = whole > 0.0f ? 1.0f - left / whole : 1.0f;
        // A flight that starts farther out than the rest point keeps a slow but
        // positive pull until it gets closer.
        speed += p < 0.06f ? 0.2f + 5.0f * std::max(p, 0.0f) : 10.0f;
    }
    if (MoveTowards(target, 0.01f)) Arrive();
}

void UIAcornObject::Arrive() {
    ++count;
    const int r = Utils::Random(0, 3);
    using Se = SoundManager::SeType;
    // `count` is already raised here, so Acorn_0 can play from the second arrival on.
    SoundManager::PlaySe(r == 1 ? Se::Acorn_2 : (r == 2 && count >= 2) ? Se::Acorn_0 : Se::Acorn_1);
    Manager::RemoveUpdate(this);
    state = State::Stay;
    if (BonusView* v = view.get()) v->Release(this);
    gameObject()->SetActive(false);
}

MOLE_COMPONENT(UIAcornObject);
