/*
 * Loads one registry object that outlives scene changes and looks material names up in it by type,
 * giving an empty name until Init has succeeded.
 */
#include "media/MaterialAsset.h"

#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"

MaterialAsset* MaterialAsset::instance = nullptr;

void MaterialAsset::Init() {
    if (instance) return;
    engine::Object* obj = Utils::Load("PrefabData/MaterialAsset", nullptr);
    if (!obj) return;
    obj->name = "MaterialAsset";
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<MaterialAsset>();
}

std::string MaterialAsset::Get(Type type) {
    const int i = static_cast<int>(type);
    if (!instance || i < 0 || static_cast<size_t>(i) >= instance->materials.size()) {
        // None is a quiet way to ask for nothing; Max gives 3, past the three default slots, and
        // warns on each call.
        if (instance && type != Type::None) Utils::Warning("MaterialAsset: no slot " + std::to_string(i));
        return {};
    }
    return instance->materials[static_cast<size_t>(i)];
}

MOLE_COMPONENT(MaterialAsset);
