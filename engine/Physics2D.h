#pragma once
// 2D hit tests against enabled box and circle colliders of active objects.
#include <vector>

#include "engine/Components.h"
#include "engine/Math.h"

namespace engine {

class Physics2D {
public:
    // A point query at `world` against the colliders on `layer_mask`. Of several
    // hits, the one nearest the camera (smallest world z) wins, then the one drawn
    // on top (later in pre-order). Null when nothing is hit.
    static Collider2D* OverlapPoint(Vec2 world, int layer_mask = -1);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 world, int layer_mask = -1);
    // The ray cast of a camera ray: a point query at the ray origin's xy.
    static Collider2D* Raycast(Vec2 origin, Vec2 direction, float distance, int layer_mask = -1);
    // Colliders (enabled, active, any layer) overlapping `c`, in pre-order, at
    // most `max` of them; `c` itself is not listed.
    static int OverlapCollider(Collider2D* c, std::vector<Collider2D*>& results, int max = 10);
    // Whether two colliders overlap.
    static bool Overlaps(const Collider2D* a, const Collider2D* b);
};

}  // namespace engine
