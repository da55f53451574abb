#pragma once
// An end of the escalator: a tap makes the mole ride to the other end.
#include "engine/Handle.h"
#include "world/Popup.h"

class PopupEscalator : public Popup {
public:
    // The node at the other end of the escalator.
    engine::Handle<Hole> target_node;

    // Scene fields of a popup plus "target_node".
    void Fields(engine::FieldVisitor& v) override;
    void OnTouch() override;
};
