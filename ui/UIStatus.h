#pragma once
// The status screen with the ability level-ups.
#include "engine/Handle.h"
#include "ui/UIScreen.h"

class UIStatus : public UIScreen {
public:
    void OnClose();
};
