#pragma once
// The daily bonus screen.
#include "engine/Handle.h"
#include "ui/UIScreen.h"

class UIDailyBonus : public UIScreen {
public:
    void OnClose();
};
