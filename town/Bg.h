#pragma once
// The background parallax.
#include "core/Updater.h"

class Bg : public Updater {
public:
    float start_x = 0.0f;
    void Init();
};
