#include "ui/UISleeping.h"

#include "engine/Content.h"

UISleeping* UISleeping::instance = nullptr;

void UISleeping::Fields(engine::FieldVisitor& v) {
    v("confirm", confirm);
    v("limit_panel", limit_panel);
}

void UISleeping::OnAwake() { instance = this; }
void UISleeping::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool UISleeping::IsActive() { return instance && instance->IsOpen(); }

bool UISleeping::ForceClose() {
    for (auto* h : {&confirm, &limit_panel}) {
        if (*h && (*h)->activeSelf()) {
            (*h)->SetActive(false);
            return true;
        }
    }
    return false;
}

MOLE_COMPONENT(UISleeping);
