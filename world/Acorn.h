#pragma once
// An acorn lying in the world, and the spawners of the soil, the surface and
// the indoor areas.
#include "core/Updater.h"

class Acorn : public Updater {
public:
    static void Init();
    static void Reset();
    // The spawners, once per field frame.
    static void Update();
    // Takes an acorn out of its owner list and destroys it.
    static void Dispose(Acorn* acorn);
};
