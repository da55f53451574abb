#include "ui/UISettings.h"

#include "engine/Content.h"

void UISettings::Fields(engine::FieldVisitor& v) {
    v("lang_list", lang_list);
    v("cleanup_panel", cleanup_panel);
}

bool UISettings::OnCloseSelect() {
    for (auto* h : {&lang_list, &cleanup_panel}) {
        if (*h && (*h)->activeSelf()) {
            (*h)->SetActive(false);
            return true;
        }
    }
    return false;
}

void UISettings::OnClose() { Close(); }

void UISettings::SetEnabled(bool on) { gameObject()->SetActive(on); }

MOLE_COMPONENT(UISettings);
