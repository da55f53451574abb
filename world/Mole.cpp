#include "world/Mole.h"

#include "engine/Content.h"

Mole* Mole::instance = nullptr;

void Mole::Init(Manager* m) {
    Mobile::Init(m);
    instance = this;
}

void Mole::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Mole::Pause() {}
void Mole::Resume() {}

MOLE_COMPONENT(Mole);
