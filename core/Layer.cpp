/*
 * Looks up the engine's layer numbers by name once and keeps them in static fields and two maps,
 * so that later code can use the fields or translate sorting layers both ways.
 */
#include "core/Layer.h"

#include "engine/Components.h"
#include "engine/Layers.h"

void Layer::Init() {
    // Both the boot loader and Manager call this; the second call returns here.
    if (initialization) return;
    SetLayer("UI", UI, UIMask);
    SetLayer("Main", Main, MainMask);
    SetLayer("Scroll", Scroll, ScrollMask);
    SetSortingLayer("Front", SL_Front);
    SetSortingLayer("UI", SL_UI);
    SetSortingLayer("UIFront", SL_UIFront);
    SetSortingLayer("SceneryFront", SL_SceneryFront);
    SetSortingLayer("GroundFront", SL_GroundFront);
    SetSortingLayer("Ground", SL_Ground);
    SetSortingLayer("GroundBack", SL_GroundBack);
    SetSortingLayer("Exception", SL_Exception);
    initialization = true;
}

void Layer::SetLayer(const std::string& name, int& layer, int& mask) {
    layer = engine::LayerIndex(name);
    // Layer 5 gives 1 << 5 = 32. The shift is unsigned so that layer 31 does not shift into a sign
    // bit.
    mask = static_cast<int>(1u << (static_cast<unsigned>(layer) % 32u));
}

void Layer::SetSortingLayer(const std::string& name, int& layer) {
    layer = engine::SortingLayerId(name);
    SortingLayerNameToIdMap[name] = layer;
    SortingLayerToNameMap[layer] = name;
}

// Gives -1 for a name that SetSortingLayer has not registered, which includes every name before
// Init.
int Layer::SortingLayerNameToId(const std::string& name) {
    auto it = SortingLayerNameToIdMap.find(name);
    return it == SortingLayerNameToIdMap.end() ? -1 : it->second;
}

std::string Layer::SortingLayerToName(int layer) {
    auto it = SortingLayerToNameMap.find(layer);
    return it == SortingLayerToNameMap.end() ? "" : it->second;
}
