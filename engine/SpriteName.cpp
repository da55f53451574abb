/*
 * Caches the table entry of a sprite name until the table's generation changes.
 */
#include "engine/SpriteName.h"

#include "engine/Render.h"

namespace engine {

const SpriteDef* SpriteName::def() const {
    if (gen_ != Sprites::generation()) {
        def_ = Sprites::Find(name_);
        // Read after Find, which may load the table and so change the generation.
        gen_ = Sprites::generation();
    }
    return def_;
}

}  // namespace engine
