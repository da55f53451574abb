#pragma once
// The material registry: three materials held for the life of the process.
#include <string>
#include <vector>

#include "core/Updater.h"
#include "engine/Content.h"

class MaterialAsset : public Updater {
public:
    enum class Type { None = -1, Character = 0, UI = 1, HideUI = 2, Max = 3 };
    static MaterialAsset* instance;
    std::vector<std::string> materials = std::vector<std::string>(static_cast<size_t>(Type::Max));

    void Fields(engine::FieldVisitor& v) override { v("materials", materials); }
    // First call: makes the registry from "PrefabData/MaterialAsset", kept across scene loads.
    static void Init();
    static void ResetForTests() { instance = nullptr; }
    // The material of a type; None, Max or an empty slot give an empty name.
    static std::string Get(Type type);
};
