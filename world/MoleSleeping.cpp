/*
 * Sets up the display figure with data, clothes layers and parts, and switches its animation
 * component off.
 */
#include "world/MoleSleeping.h"

#include "core/Manager.h"

void MoleSleeping::Init(Manager* m) {
    manager = m;
    data = m ? m->data : nullptr;
    contents = transform()->Find("contents");
    anim = GetComponent<engine::Animation>();
    if (anim) anim->SetEnabled(false);
    FindClothesLayers();
    SetupParts();
}

MOLE_COMPONENT(MoleSleeping);
