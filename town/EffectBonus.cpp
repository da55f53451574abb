#include "town/EffectBonus.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "engine/Content.h"

void EffectBonus::Init(Mole* m) {
    gameObject()->SetActive(false);
    mole = m;
    data = DataHolder::Get();
    Manager::AddUpdate(this);
}

MOLE_COMPONENT(EffectBonus);
