#pragma once
// A road car.
#include "core/Updater.h"

class Car : public Updater {
public:
    // Sets up and registers for per-frame updates.
    void Init();
};
