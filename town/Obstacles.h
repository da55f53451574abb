#pragma once
// An invisible solid area of the soil: a rectangle turned by any angle. The
// mole cannot dig through it and nothing is placed on it. Its position is a
// point of the Manager's local space (its container adds no offset, turn or scale).
#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Object.h"

class Obstacles : public engine::Component {
public:
    Utils::Corner corner;  // the rectangle before turning
    engine::Handle<engine::SpriteRenderer> rect, sr;
    float angle = 0.0f;
    Utils::Circle compare_circle;
    engine::Vec2 LT, RT, LB, RB;  // corners after turning

    // Rotation, rectangle from the sprite's drawing size, turned corners; hides the sprite.
    virtual void Init();
    // Whether the circle overlaps the shape; `nearest_pos` is (0, 0) unless it does.
    virtual bool IsOverlap(const Utils::Circle& circle, engine::Vec2& nearest_pos);
    virtual engine::Vec2 GetCenter();
    // Whether the segment a-b crosses the outline (edges top, right, left, bottom);
    // `collision_pos` is the first crossing.
    virtual bool IsCollision(engine::Vec2 a, engine::Vec2 b, engine::Vec2& collision_pos);

    // The drawing size of a sprite renderer: its own size, else its sprite's size
    // in content/sprites.json; (0, 0) when neither is known.
    static engine::Vec2 SpriteSize(const engine::SpriteRenderer* renderer);
};
