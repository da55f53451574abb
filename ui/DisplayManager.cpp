#include "ui/DisplayManager.h"

#include "engine/Content.h"

#include "core/Manager.h"
#include "engine/Components.h"
#include "engine/World.h"

DisplayManager* DisplayManager::instance = nullptr;

void DisplayManager::Init() {
    if (instance) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    instance = cam->GetComponent<DisplayManager>();
    if (instance) Manager::AddUpdate(instance);
}

void DisplayManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(DisplayManager);
