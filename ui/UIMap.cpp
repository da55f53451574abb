#include "ui/UIMap.h"

#include "engine/Content.h"

bool UIMap::OnCloseSelect() {
    if (warp_mode) {
        warp_mode = false;
        return true;
    }
    if (item_mode) {
        item_mode = false;
        return true;
    }
    return false;
}

void UIMap::OnClose() { Close(); }

float UIMap::CompletedPer() { return 0.0f; }

MOLE_COMPONENT(UIMap);
