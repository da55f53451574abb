#include "services/GameCenterManager.h"

#include "engine/Content.h"

#include "core/Utils.h"
#include "engine/World.h"

GameCenterManager* GameCenterManager::instance = nullptr;

void GameCenterManager::Init() {
    if (instance) return;
    engine::Object* obj = Utils::Load("Prefab/GameCenterManager", nullptr);
    if (!obj) return;
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<GameCenterManager>();
}

MOLE_COMPONENT(GameCenterManager);
