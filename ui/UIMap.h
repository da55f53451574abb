#pragma once
// The map screen: the explored share of the area, place names and warps.
#include <cstdint>

#include "ui/UIScreen.h"

class UIMap : public UIScreen {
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

    bool warp_mode = false;
    bool item_mode = false;

    // Ends warp mode, or else item mode; true when one was on.
    bool OnCloseSelect();
    void OnClose();
    // Explored share of the current area.
    static float CompletedPer();
};
