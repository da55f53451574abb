#pragma once
// The cloud-save dialog.
#include "engine/Handle.h"
#include "engine/Object.h"

class UICloudSave {
public:
    static engine::Handle<engine::Object> instance;
    static bool waiting;  // waiting for the saved-games service
    // False without a dialog; true and nothing else while it waits; otherwise
    // closes it as Cancel and returns true.
    static bool ForceClose();
};
