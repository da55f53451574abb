/*
 * Answers point and overlap queries by walking the indexed colliders one by one and testing each
 * exactly. The walk goes through ForEachCollider, which leaves out objects pending destruction;
 * the callers then filter by usability and, for point queries, by layer. Point queries use the
 * collider's own OverlapPoint. Collider against collider goes through WorldShape, which reduces a
 * box to four world corners with radius 0 and a circle to its centre and radius, and Overlaps
 * picks the matching geometric test.
 */
#include "engine/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneIndex.h"

namespace engine {

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
    // The point is taken into the box's local space, so rotation and scale need no handling of
    // their own and the test stays axis-aligned.
    Affine m = gameObject()->WorldMatrix();
    Vec3 local = m.ApplyInverse({world.x, world.y, 0});
    // A negative size still gives a positive half extent: size.x of -4 gives hx 2. Points on the
    // edge count as inside.
    float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
    float dx = local.x - offset.x, dy = local.y - offset.y;
    return dx >= -hx && dx <= hx && dy >= -hy && dy <= hy;
}

void BoxCollider2D::WorldShape(std::vector<Vec2>& corners, float& r) const {
    Affine m = gameObject()->WorldMatrix();
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    corners.clear();
    // The corners go round the perimeter, so neighbours in the list, and last to first, form the
    // edges. PolyPoly, PointInPoly and the edge loop in Overlaps depend on that order.
    for (Vec2 c : {Vec2{-hx, hy}, Vec2{hx, hy}, Vec2{hx, -hy}, Vec2{-hx, -hy}}) {
        Vec3 w = m.Apply({offset.x + c.x, offset.y + c.y, 0});
        corners.push_back({w.x, w.y});
    }
    r = 0;
}

Vec2 CircleCollider2D::worldCenter() const {
    Vec3 w = gameObject()->WorldMatrix().Apply({offset.x, offset.y, 0});
    return {w.x, w.y};
}

float CircleCollider2D::worldRadius() const {
    Vec3 s = gameObject()->lossyScale();
    // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 with scale
    // (2, -3) gives 1.5.
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vec2 world) const {
    float r = worldRadius();
    return (world - worldCenter()).sqrMagnitude() <= r * r;
}

void CircleCollider2D::WorldShape(std::vector<Vec2>& corners, float& r) const {
    corners.assign(1, worldCenter());
    r = worldRadius();
}

namespace {
// The colliders in walk order, from the kept index (no walk of the scenes).
template <typename Fn>
void ForEachCollider(Fn fn) {
    for (Collider2D* c : SceneIndex::colliders())
        if (!c->gameObject()->destroyPending()) fn(c);
}

// The layer is wrapped to 0..31 before the shift, so layer 33 tests bit 1. A mask of -1 has each
// bit set and passes any layer.
bool InMask(const Object* o, int mask) { return (mask & (1 << (o->layer & 31))) != 0; }

// Separating axes of a convex polygon against another polygon or a circle.
bool PolyPoly(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    for (const auto* poly : {&a, &b}) {
        for (size_t i = 0; i < poly->size(); ++i) {
            Vec2 p = (*poly)[i], q = (*poly)[(i + 1) % poly->size()];
            // The edge normal is not normalised. Both shapes are projected on the same axis, so
            // its length scales both intervals alike.
            Vec2 axis{-(q.y - p.y), q.x - p.x};
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (Vec2 v : a) {
                float d = Vec2::Dot(v, axis);
                amin = std::min(amin, d);
                amax = std::max(amax, d);
            }
            for (Vec2 v : b) {
                float d = Vec2::Dot(v, axis);
                bmin = std::min(bmin, d);
                bmax = std::max(bmax, d);
            }
            // One separating axis proves the shapes apart. The strict comparisons make shapes that
            // merely touch count as overlapping.
            if (amax < bmin || bmax < amin) return false;
        }
    }
    return true;
}

float SegDist2(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // Clamping t keeps the nearest point on the segment; a zero-length edge uses its start point
    // instead of dividing by zero.
    float t = len2 > 0 ? std::clamp(Vec2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (a + ab * t - p).sqrMagnitude();
}

bool PointInPoly(Vec2 p, const std::vector<Vec2>& poly) {
    bool pos = false, neg = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 0) pos = true;
        if (cross < 0) neg = true;
    }
    // A point on one side of all edges is inside, whichever way the corners wind, so a mirrored
    // box works too. A cross product of 0, on an edge line, rules nothing out.
    return !(pos && neg);
}
}  // namespace

bool Physics2D::Overlaps(const Collider2D* a, const Collider2D* b) {
    std::vector<Vec2> pa, pb;
    float ra = 0, rb = 0;
    a->WorldShape(pa, ra);
    b->WorldShape(pb, rb);
    bool ca = dynamic_cast<const CircleCollider2D*>(a) != nullptr;
    bool cb = dynamic_cast<const CircleCollider2D*>(b) != nullptr;
    if (ca && cb) return (pa[0] - pb[0]).magnitude() <= ra + rb;
    if (!ca && !cb) return PolyPoly(pa, pb);
    const std::vector<Vec2>& poly = ca ? pb : pa;
    Vec2 c = ca ? pa[0] : pb[0];
    float r = ca ? ra : rb;
    // The edge distances alone would miss a small circle well inside: with radius 1 in the middle
    // of a 10 by 10 box, each edge is 5 away.
    if (PointInPoly(c, poly)) return true;
    for (size_t i = 0; i < poly.size(); ++i)
        if (SegDist2(c, poly[i], poly[(i + 1) % poly.size()]) <= r * r) return true;
    return false;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 world, int layer_mask) {
    std::vector<Collider2D*> hits;
    ForEachCollider([&](Collider2D* c) {
        if (!c->usable() || !InMask(c->gameObject(), layer_mask)) return;
        if (c->OverlapPoint(world)) hits.push_back(c);
    });
    return hits;
}

Collider2D* Physics2D::OverlapPoint(Vec2 world, int layer_mask) {
    Collider2D* best = nullptr;
    float best_z = 0;
    // Walk order is pre-order: a later hit at the same z is drawn on top.
    for (Collider2D* c : OverlapPointAll(world, layer_mask)) {
        float z = c->gameObject()->position().z;
        // The <= lets a later hit replace an earlier one at equal z.
        if (!best || z <= best_z) {
            best = c;
            best_z = z;
        }
    }
    return best;
}

Collider2D* Physics2D::Raycast(Vec2 origin, Vec2, float, int layer_mask) {
    // Direction and distance are ignored; only the origin is tested.
    return OverlapPoint(origin, layer_mask);
}

int Physics2D::OverlapCollider(Collider2D* c, std::vector<Collider2D*>& results, int max) {
    results.clear();
    if (!c || !c->usable()) return 0;
    ForEachCollider([&](Collider2D* other) {
        // The walk cannot be stopped from inside the callback, so once the list is full the
        // remaining colliders are passed over untested.
        if (static_cast<int>(results.size()) >= max) return;
        if (other == c || !other->usable()) return;
        if (Overlaps(c, other)) results.push_back(other);
    });
    return static_cast<int>(results.size());
}

}  // namespace engine
