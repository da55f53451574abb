#include "world/Topology.h"

#include "engine/Content.h"

Topology* Topology::instance = nullptr;

void Topology::Init() {}

void Topology::Init(Manager* m) {
    manager = m;
    instance = this;
}

void Topology::DoUpdate() {}

void Topology::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(Topology);
