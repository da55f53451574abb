#pragma once
#include "engine/Object.h"

class GPGS : public engine::Component {
public:
    static GPGS* instance;
    // First call: makes the service object from "Prefab/GPGS", kept across scene loads.
    static void Init();
    static void ResetForTests() { instance = nullptr; }
};
