#include "ui/UIItem.h"

#include "engine/Content.h"

void UIItem::Fields(engine::FieldVisitor& v) { v("description", description); }

bool UIItem::OnCloseSelect() {
    if (!description || !description->activeSelf()) return false;
    description->SetActive(false);
    return true;
}

void UIItem::OnClose() { Close(); }

MOLE_COMPONENT(UIItem);
