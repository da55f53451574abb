#pragma once
// The main camera: follows the mole, blur, visibility tests.
#include "core/Updater.h"

class DisplayManager : public Updater {
public:
    static DisplayManager* instance;
    // Once: takes the camera's DisplayManager and registers it for per-frame updates.
    static void Init();
    void OnDestroy() override;
};
