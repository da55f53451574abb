#include "world/Leaf.h"

#include "engine/Content.h"

void Leaf::Init(Manager*) {}

MOLE_COMPONENT(Leaf);
