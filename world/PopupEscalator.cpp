/*
 * Replaces the plain popup's tap entirely: no sound, hindrance check or wait for a turn, just the
 * ride to target_node.
 */
#include "world/PopupEscalator.h"

#include "engine/Content.h"
#include "world/Hole.h"
#include "world/Mole.h"

void PopupEscalator::Fields(engine::FieldVisitor& v) {
    Popup::Fields(v);
    v("target_node", target_node);
}

void PopupEscalator::OnTouch() {
    Mole* mole = GetMole();
    if (mole && target_node) mole->TargetEscalator(target_node->id);
}

MOLE_COMPONENT(PopupEscalator);
