/*
 * Adds three fields to the base node's scene fields and passes its condition to Hindrance.
 */
#include "world/Indoor.h"

#include "engine/Content.h"

void Indoor::Fields(engine::FieldVisitor& v) {
    Hole::Fields(v);
    v("cond", cond);
    v("release_map_hindrance", release_map_hindrance);
    v("area", area);
}

bool Indoor::ChkCond() { return Hindrance::ChkCond(cond); }

MOLE_COMPONENT(Indoor);
