/*
 * Serves the dialogs' small requests by finding out what a template carries: text goes to a
 * CustomText if the object has one, otherwise to a bare text mesh, and a number goes to a Number
 * or falls back to the text route. The setters and the height helpers ignore a null object, so the
 * result of a lookup can be passed straight in.
 */
#include "ui/Common.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "ui/CustomText.h"
#include "ui/Number.h"
#include "ui/UI.h"


namespace Common {

engine::Object* CenterAnchor() {
    if (UI::unit_C) return UI::unit_C.get();
    return UI::instance ? UI::instance->transform() : nullptr;
}

float JaSpacing(float ja, float other) {
    Data* d = DataHolder::Get();
    return d && d->settings.lang == Data::Lang::Ja ? ja : other;
}

engine::Object* Copy(const std::string& path, engine::Object* parent) {
    engine::Object* o = engine::Content::Instantiate(path, parent);
    if (!o) engine::Log::Warning("missing template " + path);
    return o;
}

// A stored size of 0 by 0 means unset, so the width is read from the sprite definition first;
// writing just the height would leave a width of 0.
void SetSpriteHeight(engine::SpriteRenderer* sr, float h) {
    if (!sr) return;
    engine::Vec2 s = sr->size;
    if (s.x == 0.0f && s.y == 0.0f) {
        if (const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite)) s = def->size;
    }
    sr->size = {s.x, h};
}

float SpriteHeight(engine::SpriteRenderer* sr) {
    if (!sr) return 0.0f;
    if (sr->size.y != 0.0f) return sr->size.y;
    const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite);
    return def ? def->size.y : 0.0f;
}


// CustomText is asked first because it picks the font and wraps. Its spacing is set before the
// text, since SetText measures the mesh while fitting it. A `line_spacing` of 0 or less keeps the
// present one.
void SetLabel(engine::Object* label, const std::string& text, float line_spacing) {
    if (!label) return;
    if (auto* ct = label->GetComponent<CustomText>()) {
        ct->Init();
        if (line_spacing > 0.0f) ct->SetLineSpacing(line_spacing);
        ct->SetText(text, -1);
        return;
    }
    if (auto* tm = label->GetComponent<engine::TextMesh>()) {
        tm->text = text;
        if (line_spacing > 0.0f) tm->lineSpacing = line_spacing;
    }
}

void SetNumber(engine::Object* number, int value) {
    if (!number) return;
    if (auto* n = number->GetComponent<Number>()) {
        n->Init();
        n->Set(value);
    } else {
        SetLabel(number, std::to_string(value));
    }
}

// With no owner or object, `done` is dropped without being called.
engine::RoutineId PopIn(engine::Component* owner, engine::Object* t, std::function<void()> done) {
    if (!owner || !t) return {};
    return owner->StartCoroutine(Utils::Scalling(t, 0.0f, 1.0f, 0.01f, 0.1f, std::move(done)));
}

}  // namespace Common
