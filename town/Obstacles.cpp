/*
 * Treats a placed sprite as an invisible, possibly rotated rectangle and tests circles and line
 * segments against it. Init must run first, as it stores the unrotated rectangle and its four
 * turned corners. Circle tests use the former, segment tests the latter.
 */
#include "town/Obstacles.h"

#include <cmath>
#include <map>

#include "core/Utils.h"
#include "engine/Content.h"

namespace {
Utils::Vector3 V3(engine::Vec2 v) { return {v.x, v.y, 0.0f}; }
}  // namespace

// A size set on the renderer wins; otherwise the sprite's entry in sprites.json is used. The file
// is loaded once and kept. A missing or malformed entry gives a zero size.
engine::Vec2 Obstacles::SpriteSize(const engine::SpriteRenderer* renderer) {
    if (!renderer) return {};
    if (renderer->size.x != 0.0f || renderer->size.y != 0.0f) return renderer->size;
    static std::shared_ptr<const engine::Json> sprites = engine::Content::LoadJson("sprites.json");
    if (!sprites || !sprites->is_object()) return {};
    auto it = sprites->find(renderer->sprite);
    if (it == sprites->end() || !it->is_object()) return {};
    auto s = it->find("size");
    if (s == it->end() || !s->is_array() || s->size() != 2 || !(*s)[0].is_number() || !(*s)[1].is_number()) return {};
    return {(*s)[0].get<float>(), (*s)[1].get<float>()};
}

void Obstacles::Init() {
    angle = transform()->localEulerZ();
    rect = GetComponent<engine::SpriteRenderer>();
    sr = rect;
    if (sr) sr->visible = false;
    engine::Vec2 pos = transform()->localPosition().xy();
    corner = Utils::Corner(pos, SpriteSize(sr.get()));
    compare_circle = Utils::Circle();
    // Rotates a corner about the centre by keeping its distance and adding the rectangle's angle
    // to its direction.
    auto turn = [&](engine::Vec2 p) {
        float dir = Utils::GetAngle(V3(pos), V3(p));
        float dis = engine::Vec2::Distance(pos, p);
        return Utils::GetTargetPos(V3(pos), dis, dir + angle);
    };
    LT = turn({corner.left, corner.top});
    RT = turn({corner.right, corner.top});
    LB = turn({corner.left, corner.bottom});
    RB = turn({corner.right, corner.bottom});
}

bool Obstacles::IsOverlap(const Utils::Circle& circle, engine::Vec2& nearest_pos) {
    nearest_pos = {0.0f, 0.0f};
    // An unrotated rectangle needs no change of frame, so the circle is tested directly.
    if (angle == 0.0f) {
        engine::Vec2 p;
        if (!Utils::IsOverlap(circle, corner, p)) return false;
        nearest_pos = p;
        return true;
    }
    // The circle's centre turned back into the rectangle's frame.
    float dir = std::fmod(Utils::GetAngle(V3(corner.center), V3(circle.center)) - angle, 360.0f);
    float dis = engine::Vec2::Distance(corner.center, circle.center);
    compare_circle.radius = circle.radius;
    // Turning the circle by the opposite angle lets the plain upright test serve a rotated
    // rectangle.
    compare_circle.center = Utils::GetTargetPos(V3(corner.center), dis, dir);
    engine::Vec2 p;
    if (!Utils::IsOverlap(compare_circle, corner, p)) return false;
    nearest_pos = p + (circle.center - compare_circle.center);
    return true;
}

engine::Vec2 Obstacles::GetCenter() { return corner.center; }

bool Obstacles::IsCollision(engine::Vec2 a, engine::Vec2 b, engine::Vec2& collision_pos) {
    return Utils::IsCollision(a, b, LT, RT, LB, RB, collision_pos);
}

MOLE_COMPONENT(Obstacles);
