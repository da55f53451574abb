#include "services/GameCenterManager.h"

#include "engine/Content.h"

#include "core/Utils.h"
#include "engine/World.h"

GameCenterManager* GameCenterManager::instance = nullptr;
int GameCenterManager::last_score = 0;
int GameCenterManager::sent_count = 0;

void GameCenterManager::SendScore(int score, BoardId) {
    last_score = score;
    ++sent_count;
}

void GameCenterManager::Init() {
    if (instance) return;
    engine::Object* obj = Utils::Load("Prefab/GameCenterManager", nullptr);
    if (!obj) return;
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<GameCenterManager>();
}

MOLE_COMPONENT(GameCenterManager);
