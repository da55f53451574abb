#include "town/EffectBonus.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "engine/Content.h"
#include "world/Mole.h"

void EffectBonus::Fields(engine::FieldVisitor& v) { v("bonus", bonus); }

void EffectBonus::Init(Mole* m) {
    gameObject()->SetActive(false);
    mole = m;
    data = DataHolder::Get();
    Manager::AddUpdate(this);
}

void EffectBonus::_Update() {
    if (!data) return;
    const Bonus::Type active = data->status.bonus;
    engine::Object* self = gameObject();
    // An effect given no kind stands for no bonus and is never shown.
    if (bonus != Bonus::Type::None && active == bonus) {
        if (!self->activeSelf()) self->SetActive(true);
        Mole* m = mole.get();
        if (active == Bonus::Type::Larva && m) {
            // One unit above the mole, in the mole's own parent space.
            engine::Object* space = m->transform()->parent();
            engine::Vec3 at = m->transform()->localPosition() + engine::Vec3{0.0f, 1.0f, 0.0f};
            if (space) at = space->TransformPoint(at);
            self->SetPosition({at.x, at.y, self->position().z});
        }
    } else if (self->activeSelf()) {
        self->SetActive(false);
    }
}

MOLE_COMPONENT(EffectBonus);
