#include "town/Bg.h"

#include "engine/Content.h"

#include "core/Manager.h"

void Bg::Init() {
    start_x = transform()->localPosition().x;
    Manager::AddUpdate(this);
}

MOLE_COMPONENT(Bg);
