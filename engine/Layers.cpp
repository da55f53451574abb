#include "engine/Layers.h"

namespace engine {
namespace {
// Unity-like defaults, then the game's own layers.
const char* kLayers[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
                           "Main", "Scroll"};
}  // namespace

int LayerIndex(const std::string& name) {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (kLayers[i] && name == kLayers[i]) return i;
    return -1;
}

std::string LayerName(int index) {
    if (index < 0 || index >= 32 || !kLayers[index]) return "";
    return kLayers[index];
}
}  // namespace engine
