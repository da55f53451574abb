#pragma once
// The wardrobe.
#include "engine/Handle.h"
#include "ui/UIScreen.h"

class UIClothes : public UIScreen {
public:
    engine::Handle<engine::Object> description;
    void Fields(engine::FieldVisitor& v) override;
    // Closes an open description; true when one was open.
    bool OnCloseSelect();
    void OnClose();
};
