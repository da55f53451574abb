#include "world/Acorn.h"

#include "engine/Content.h"
#include "engine/World.h"

void Acorn::Init() {}
void Acorn::Reset() {}
void Acorn::Update() {}

void Acorn::Dispose(Acorn* acorn) {
    if (acorn) engine::World::Destroy(acorn->gameObject());
}

MOLE_COMPONENT(Acorn);
