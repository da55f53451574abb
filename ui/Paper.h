#pragma once
// Confetti: a particle burst copied from its template under a parent; it
// removes itself when its particles have stopped.
#include "engine/Math.h"
#include "engine/Object.h"

class Paper {
public:
    // Plays the completion sound and bursts under `parent` at local `pos`,
    // scaled by `scale`, on the parent's render layer and the front UI sorting
    // layer with `order`. Null when there is no parent or no template.
    static engine::Object* Show(engine::Object* parent, engine::Vec2 pos, float scale, int order);
    // Confetti made and not yet stopped.
    static int alive;
};
