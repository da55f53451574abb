#include "services/GPGS.h"

#include "engine/Content.h"

#include "core/Utils.h"
#include "engine/World.h"

GPGS* GPGS::instance = nullptr;

void GPGS::Init() {
    if (instance) return;
    engine::Object* obj = Utils::Load("Prefab/GPGS", nullptr);
    if (!obj) return;
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<GPGS>();
}

MOLE_COMPONENT(GPGS);
