/*
 * Holds the layer numbers, masks and name maps as static state shared by the whole program, filled
 * by Layer::Init.
 */
#pragma once
// Render layers and sorting layers addressed by name.
#include <map>
#include <string>

class Layer {
public:
    static inline bool initialization = false;
    // Zero until Init has run, so reading these earlier gives a value that looks like a real
    // layer.
    static inline int UI = 0, Main = 0, Scroll = 0;
    static inline int UIMask = 0, MainMask = 0, ScrollMask = 0;
    static inline int SL_Front = 0, SL_SceneryFront = 0, SL_GroundFront = 0, SL_Ground = 0,
                      SL_GroundBack = 0, SL_UI = 0, SL_UIFront = 0, SL_Exception = 0;
    // The two maps mirror each other and are filled together by SetSortingLayer.
    static inline std::map<std::string, int> SortingLayerNameToIdMap;
    static inline std::map<int, std::string> SortingLayerToNameMap;

    static void Init();
    static void SetLayer(const std::string& name, int& layer, int& mask);
    static void SetSortingLayer(const std::string& name, int& layer);
    static int SortingLayerNameToId(const std::string& name);
    static std::string SortingLayerToName(int layer);
};
