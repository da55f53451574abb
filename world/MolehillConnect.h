#pragma once
// The node that joins a molehill to the tunnels.
#include "world/Hole.h"

class Molehill;

class MolehillConnect : public Hole {
public:
    engine::Handle<Molehill> molehill;
};
