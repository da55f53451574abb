#pragma once
#include "core/Data.h"
#include "engine/Object.h"

class FontAsset : public engine::Component {
public:
    static FontAsset* instance;
    Data::Lang lang = Data::Lang::En;
    // First call: makes the registry from "PrefabData/FontAsset" and keeps the
    // settings of the current language.
    static void Init(Data* data);
    static void ResetForTests() { instance = nullptr; }
};
