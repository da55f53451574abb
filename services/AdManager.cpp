#include "services/AdManager.h"

#include "engine/World.h"

AdManager* AdManager::instance = nullptr;

AdManager* AdManager::Init(Data* data) {
    if (!instance) {
        engine::Object* obj = engine::World::CreateObject("AdManager");
        engine::World::DontDestroyOnLoad(obj);
        instance = obj->AddComponent<AdManager>();
        instance->data = data;
    }
    return instance;
}
