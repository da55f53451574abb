/*
 * Creates one shared registry object from its prefab and records the language given then; later
 * calls return early while `instance` is set.
 */
#include "ui/FontAsset.h"

#include "engine/Content.h"

#include "core/Utils.h"
#include "engine/World.h"

FontAsset* FontAsset::instance = nullptr;

void FontAsset::Init(Data* data) {
    if (instance) return;
    engine::Object* obj = Utils::Load("PrefabData/FontAsset", nullptr);
    if (!obj) return;
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<FontAsset>();
    if (instance && data) instance->lang = data->settings.lang;
}

MOLE_COMPONENT(FontAsset);
