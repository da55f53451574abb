#pragma once
#include "engine/Object.h"

class GameCenterManager : public engine::Component {
public:
    static GameCenterManager* instance;
    // First call: makes the service object from "Prefab/GameCenterManager", kept across scene loads.
    static void Init();
    static bool IsActive() { return instance != nullptr; }
    static void ResetForTests() { instance = nullptr; }
};
