/*
 * Holds the font and material names of each language and pushes a language change out to the text
 * labels. Init loads the registry once and applies the saved language; from then on OnUpdate
 * compares the game state's language with the one applied last and calls Apply when they differ.
 * The getters read the same instance, so without it they return empty names.
 */
#include "media/FontAsset.h"

#include <set>

#include "core/DataHolder.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"
#include "ui/CustomText.h"

FontAsset* FontAsset::instance = nullptr;

namespace {
std::set<std::pair<std::string, int>>& Warned() {
    static std::set<std::pair<std::string, int>> w;
    return w;
}

std::string SlotOf(const std::vector<std::string>& table, Data::Lang lang, const char* what) {
    const int i = static_cast<int>(lang);
    if (i >= 0 && static_cast<size_t>(i) < table.size()) return table[static_cast<size_t>(i)];
    // The pair of table and slot goes in only once, so a missing slot warns on the first request
    // alone; an empty name in an existing slot gives no warning.
    if (Warned().insert({what, i}).second)
        Utils::Warning(std::string("FontAsset: ") + what + " has no slot " + std::to_string(i));
    return {};
}
}  // namespace

void FontAsset::ResetForTests() {
    instance = nullptr;
    Warned().clear();
}

void FontAsset::Fields(engine::FieldVisitor& v) {
    v("fonts", fonts);
    v("materials", materials);
    v("mask", mask);
    v("unmask", unmask);
}

void FontAsset::Init(Data* data) {
    if (instance) return;
    engine::Object* obj = Utils::Load("PrefabData/FontAsset", nullptr);
    if (!obj) return;
    obj->name = "FontAsset";
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<FontAsset>();
    if (instance && data) Apply(data->settings.lang);
}

void FontAsset::OnUpdate() {
    if (instance != this) return;
    Data* d = DataHolder::Get();
    if (d && d->settings.lang != lang) Apply(d->settings.lang);
}

std::string FontAsset::GetFont(Data::Lang l) { return instance ? SlotOf(instance->fonts, l, "fonts") : std::string(); }
std::string FontAsset::GetMaterial(Data::Lang l) {
    return instance ? SlotOf(instance->materials, l, "materials") : std::string();
}
std::string FontAsset::GetMask(Data::Lang l) { return instance ? SlotOf(instance->mask, l, "mask") : std::string(); }
std::string FontAsset::GetUnMask(Data::Lang l) {
    return instance ? SlotOf(instance->unmask, l, "unmask") : std::string();
}

void FontAsset::Apply(Data::Lang l) {
    // Recorded before anything else, so OnUpdate does not apply the same language again every
    // frame, even when it has no font.
    if (instance) instance->lang = l;
    const std::string font = GetFont(l);
    // An empty name leaves the earlier default font in place.
    if (!font.empty()) engine::TextMeasure::SetDefaultFont(font);
    std::vector<CustomText*> labels;
    for (engine::Scene* s : engine::World::loadedScenes())
        for (auto& root : s->roots()) root->GetComponentsInChildren<CustomText>(labels, true);
    if (engine::Scene* keep = engine::World::keepScene())
        for (auto& root : keep->roots()) root->GetComponentsInChildren<CustomText>(labels, true);
    for (CustomText* c : labels) c->SetFont(l);
}

MOLE_COMPONENT(FontAsset);
