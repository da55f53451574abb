#pragma once
// The map screen: the explored share of the area, place names and warps.
// (For now the place kinds and the back-key hooks; the screen itself comes later.)
#include <cstdint>

class UIMap {
public:
    // The place labels, in the order of the screen's place texts.
    enum class Type : int32_t {
        None = -1,
        Home = 0,
        Neighbor,
        NeighborBasement,
        Sewer,
        Subway,
        Lake,
        Bridge,
        Park,
        Sea,
        Cave_0,
        Cave_1,
        Cave_2,
        Cave_3,
        UndergroundParking,
        Road_0,
        Store,
        StoreB1F,
        Road_1,
        SubwayEnter,
        SubwayStair,
        Max
    };

    // Back key: closes an open selection; true when it used the key.
    static bool OnCloseSelect();
    static void OnClose();
    // Explored share of the current area.
    static float CompletedPer();
};
