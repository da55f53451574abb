#pragma once
// The subway train.
#include "core/Updater.h"

class Train : public Updater {
public:
    // Sets up and registers for per-frame updates.
    void Init();
};
