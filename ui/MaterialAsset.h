#pragma once
#include "engine/Object.h"

class MaterialAsset : public engine::Component {
public:
    static MaterialAsset* instance;
    // First call: makes the registry from "PrefabData/MaterialAsset", kept across scene loads.
    static void Init();
    static void ResetForTests() { instance = nullptr; }
};
