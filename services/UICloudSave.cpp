/*
 * Destroys the dialog held in a shared handle, unless the waiting flag keeps it open.
 */
#include "services/UICloudSave.h"

#include "engine/World.h"

engine::Handle<engine::Object> UICloudSave::instance;
bool UICloudSave::waiting = false;

bool UICloudSave::ForceClose() {
    if (!instance) return false;
    if (waiting) return true;
    engine::World::Destroy(instance.get());
    instance = nullptr;
    return true;
}
