/*
 * Creates one shared registry object from its prefab; when the load gives nothing, `instance`
 * stays null and the next call tries again.
 */
#include "ui/MaterialAsset.h"

#include "engine/Content.h"

#include "core/Utils.h"
#include "engine/World.h"

MaterialAsset* MaterialAsset::instance = nullptr;

void MaterialAsset::Init() {
    if (instance) return;
    engine::Object* obj = Utils::Load("PrefabData/MaterialAsset", nullptr);
    if (!obj) return;
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<MaterialAsset>();
}

MOLE_COMPONENT(MaterialAsset);
