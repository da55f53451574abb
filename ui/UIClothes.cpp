#include "ui/UIClothes.h"

#include "engine/Content.h"

void UIClothes::Fields(engine::FieldVisitor& v) { v("description", description); }

bool UIClothes::OnCloseSelect() {
    if (!description || !description->activeSelf()) return false;
    description->SetActive(false);
    return true;
}

void UIClothes::OnClose() { Close(); }

MOLE_COMPONENT(UIClothes);
