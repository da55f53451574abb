/*
 * Tests circles and segments against one fixed circle, which Init builds from the object's local
 * position and its collider's radius; both tests read that stored circle, so Init must run first,
 * and again after a move.
 */
#include "town/ObstaclesCircle.h"

#include <vector>

#include "core/Utils.h"
#include "engine/Content.h"

void ObstaclesCircle::Init() {
    if (!sr) {
        sr = GetComponent<engine::SpriteRenderer>();
        rect = sr;
        collider = GetComponent<engine::CircleCollider2D>();
    }
    if (sr) sr->visible = false;
    circle = Utils::Circle(transform()->localPosition().xy(), collider ? collider->radius : 0.0f);
}

bool ObstaclesCircle::IsOverlap(const Utils::Circle& c, engine::Vec2& nearest_pos) {
    nearest_pos = {0.0f, 0.0f};
    return Utils::IsOverlap(c, circle, nearest_pos);
}

bool ObstaclesCircle::IsCollision(engine::Vec2 a, engine::Vec2 b, engine::Vec2& collision_pos) {
    if (!Utils::IsCollision(circle, a, b)) return false;
    std::vector<engine::Vec2> pts;
    if (!Utils::IsCollision(circle, a, b, pts) || pts.empty()) return false;
    if (pts.size() == 1) {
        collision_pos = pts[0];
    } else {
        // A segment through the circle has an entry and an exit; at 2 and 6 units from a, the one
        // at 2 wins.
        float d0 = engine::Vec2::Distance(a, pts[0]), d1 = engine::Vec2::Distance(a, pts[1]);
        collision_pos = d0 < d1 ? pts[0] : pts[1];
    }
    return true;
}

MOLE_COMPONENT(ObstaclesCircle);
