/*
 * Fades in the logo of the current language and swings a shader value on its material. OnAwake
 * makes that logo and the subtitle transparent and switches the other logos off; OnUpdate then
 * raises the alpha and passes the wave value on. Both call Init first, which caches the materials
 * once a logo is found.
 */
#include "core/Title.h"

#include <algorithm>

#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Time.h"

void Title::Fields(engine::FieldVisitor& v) {
    v("lang", lang);
    v("title", title);
    v("title_sub", title_sub);
}

// The language number is the index into title, so the list must keep the order of Data::Lang.
engine::SpriteRenderer* Title::Logo() {
    int i = static_cast<int>(lang);
    if (i < 0 || i >= static_cast<int>(title.size())) return nullptr;
    return title[i].get();
}

void Title::Init() {
    // A set m_0 marks the work as done; until then OnUpdate repeats the attempt.
    if (m_0) return;
    engine::SpriteRenderer* logo = Logo();
    if (!logo) {
        Utils::Warning("Title: no logo for the language");
        return;
    }
    m_0 = logo->GetMaterial();
    if (title_sub) m_1 = title_sub->GetMaterial();
    if (engine::Object* contents = transform()->Find("contents"))
        Utils::SetLocalPositionY(contents, lang == Data::Lang::Ja ? 0.0f : 1.0f);
}

void Title::OnAwake() {
    Init();
    value = 1.0f;
    engine::SpriteRenderer* logo = Logo();
    if (logo) logo->color.a = 0.0f;
    if (title_sub) title_sub->color.a = 0.0f;
    for (auto& t : title)
        if (t && t.get() != logo) t->gameObject()->SetActive(false);
}

void Title::OnUpdate() {
    Init();
    // The fade counts updates, not seconds: full alpha takes about 100 calls.
    per += 0.01f;
    float a = std::clamp(per, 0.0f, 1.0f);
    if (engine::SpriteRenderer* logo = Logo()) logo->color.a = a;
    if (title_sub) title_sub->color.a = a;
    if (m_0) m_0->SetFloat(SinWave, value);
    if (m_1) m_1->SetFloat(SinWave, value);
    float step = 0.1f * engine::Time::deltaTime();
    if (backward) {
        value -= step;
        if (value < 0.1f) {
            value = 0.1f;
            backward = false;
        }
    } else {
        // The start value 1.0 is cut to 0.3 on the first update; from there the value travels
        // between 0.3 and 0.1 in two seconds each way.
        value += step;
        if (value >= 0.3f) {
            value = 0.3f;
            backward = true;
        }
    }
}

MOLE_COMPONENT(Title);
