/*
 * Builds a fresh object under the manager, or with a null parent when there is no manager, and
 * records on it the bonus kind and the acorn sorting values the caller passed.
 */
#include "town/BonusView.h"

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"

BonusView* BonusView::Show(Bonus::Type type, engine::Vec2 pos, int, int acorn_layer, int acorn_order) {
    engine::Object* parent = Manager::instance ? Manager::instance->transform() : nullptr;
    engine::Object* o = engine::World::CreateObject("bonus_view", parent);
    Utils::SetPosition(o, pos);
    auto* v = o->AddComponent<BonusView>();
    v->type = type;
    v->acorn_layer = acorn_layer;
    v->acorn_order = acorn_order;
    return v;
}

MOLE_COMPONENT(BonusView);
