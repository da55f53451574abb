#pragma once
// The tunnel world of the map scene.
#include "engine/Object.h"

class Manager;

class Topology : public engine::Component {
public:
    static Topology* instance;
    Manager* manager = nullptr;

    // The node pools of the tunnel world.
    static void Init();
    // Sets up and restores the world from the scene and the store.
    void Init(Manager* m);
    // The field step: tunnel cap, bonuses, acorn spawning.
    void DoUpdate();
    void OnDestroy() override;
};
