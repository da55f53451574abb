#include "ui/FixUI.h"

#include "engine/Content.h"

FixUI* FixUI::instance = nullptr;

void FixUI::Init() { instance = this; }
void FixUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(FixUI);
