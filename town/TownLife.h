#pragma once
// What the town's movers are doing, for the headless summary: the cars, the
// train and the pedestrians.
#include "engine/Content.h"

class TownLife {
public:
    // {"cars": [...], "train": {...}, "pedestrians": {...}}; empty parts when
    // the map scene is not running.
    static engine::Json Summary();
};
