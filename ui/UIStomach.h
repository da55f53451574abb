#pragma once
// The stomach gauge.
#include "engine/Object.h"

class UIStomach : public engine::Component {
public:
    int shown = 100;
    bool lock_icon = false;
    // The gauge is in use: the map has been found, or the acorn help was shown
    // and the balance exceeds 50.
    static bool IsEnabled();
    // Animates the gauge by `value`, kept within 0 to 100 from `current`.
    void SetStomach(int current, int value);
    void SetLockIcon() { lock_icon = true; }
};
