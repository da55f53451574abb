#pragma once
// Leaves that swing and drop.
#include "core/Updater.h"

class Manager;

class Leaf : public Updater {
public:
    // The shared leaf pool.
    static void Init(Manager* m);
};
