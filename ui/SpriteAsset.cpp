/*
 * Loads the SpriteAsset component once and keeps it in a static pointer; while that is null, a
 * later Init tries again.
 */
#include "ui/SpriteAsset.h"

#include "engine/Content.h"

#include "core/Utils.h"
#include "engine/World.h"

SpriteAsset* SpriteAsset::instance = nullptr;

void SpriteAsset::Init() {
    if (instance) return;
    engine::Object* obj = Utils::Load("PrefabData/SpriteAsset", nullptr);
    if (!obj) return;
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<SpriteAsset>();
}

MOLE_COMPONENT(SpriteAsset);
