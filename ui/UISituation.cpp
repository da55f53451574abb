/*
 * Drives the caption through one static entry: Set reaches the text through `instance` and does
 * nothing until Init has filled it and raised `ready_`.
 */
#include "ui/UISituation.h"

#include "core/DataHolder.h"
#include "core/Utils.h"
#include "engine/Content.h"

UISituation* UISituation::instance = nullptr;
std::string UISituation::text_shown;

void UISituation::OnStart() {
    if (!ready_) Init();
}

void UISituation::Init() {
    instance = this;
    data = DataHolder::Get();
    text = Utils::GetComponent<CustomText>(transform(), "text");
    if (text) text->Init();
    // Raised before Set, which returns at once while this is false, so the clearing below takes
    // effect.
    ready_ = true;
    Set("");
}

float UISituation::CharacterSize(Data::Lang lang) {
    return lang == Data::Lang::De || lang == Data::Lang::Fr || lang == Data::Lang::Es ? 0.08f : 0.1f;
}

void UISituation::Set(const std::string& str) {
    if (!instance || !instance->ready_) return;
    // Stored even when the text child is missing, so it tells the caption last asked for.
    text_shown = str;
    CustomText* t = instance->text.get();
    if (!t) return;
    Data* d = instance->data ? instance->data : DataHolder::Get();
    t->SetCharacterSize(CharacterSize(d ? d->settings.lang : Data::Lang::En));
    t->SetText(str);
}

void UISituation::SetEnabled(bool enabled) {
    Data* d = data ? data : DataHolder::Get();
    gameObject()->SetActive(enabled && d && d->IsAcheved(Data::Key::Opening));
}

void UISituation::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(UISituation);
