#pragma once
// Helpers the dialogs share: labels and numbers set through whatever text
// component a template carries, the pop-in, template copies and sprite heights.
#include <functional>
#include <string>

#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace Common {

// Dialog labels: the text is shown through the label component the template
// carries.
void SetLabel(engine::Object* label, const std::string& text, float line_spacing = -1.0f);
// A digit number (or a plain label) showing `value`.
void SetNumber(engine::Object* number, int value);
// Pops `t` in: scale 0 to 1 in ten steps of 0.1, one per 0.01 s, on `owner`.
engine::RoutineId PopIn(engine::Component* owner, engine::Object* t, std::function<void()> done);

// The centre anchor of the interface (the UI root while it has none).
engine::Object* CenterAnchor();
// `ja` in Japanese, `other` in every other language.
float JaSpacing(float ja, float other);
// Instantiates the template at `path` under `parent`; warns when it is missing.
engine::Object* Copy(const std::string& path, engine::Object* parent);
// Sets a sprite's drawn height, keeping its width (the sprite's own when unset).
void SetSpriteHeight(engine::SpriteRenderer* sr, float h);
// The drawn height of a sprite, or its sprite's own when unset.
float SpriteHeight(engine::SpriteRenderer* sr);

}  // namespace Common
