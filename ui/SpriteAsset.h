#pragma once
#include "engine/Object.h"

class SpriteAsset : public engine::Component {
public:
    static SpriteAsset* instance;
    // First call: makes the registry from "PrefabData/SpriteAsset", kept across scene loads.
    static void Init();
    static void ResetForTests() { instance = nullptr; }
};
