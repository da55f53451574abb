#include "ui/UI.h"

#include "engine/Content.h"

#include "engine/World.h"

UI* UI::instance = nullptr;
int UI::bonus_attention_calls = 0;

void UI::SetInstance() {
    engine::Object* obj = engine::World::FindRoot("UI");
    instance = obj ? obj->GetComponent<UI>() : nullptr;
}

UI* UI::Init(Manager* m) {
    if (instance) instance->manager = m;
    return instance;
}

void UI::SetBonusAttention() { ++bonus_attention_calls; }

void UI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(UI);
