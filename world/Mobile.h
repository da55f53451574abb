#pragma once
// A per-frame object that moves through the world.
#include "core/Updater.h"

class Manager;

class Mobile : public Updater {
public:
    Manager* manager = nullptr;
    virtual void Init(Manager* m) { manager = m; }
};
