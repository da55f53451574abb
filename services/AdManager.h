#pragma once
#include "engine/Object.h"

class Data;

class AdManager : public engine::Component {
public:
    static AdManager* instance;
    Data* data = nullptr;
    // First call: makes the scene object "AdManager" (kept across scene loads).
    static AdManager* Init(Data* data);
    static void ResetForTests() { instance = nullptr; }
};
