#pragma once
// A circular obstacle; its circle collider (kept disabled) gives the radius.
#include "town/Obstacles.h"

class ObstaclesCircle : public Obstacles {
public:
    Utils::Circle circle;
    engine::Handle<engine::CircleCollider2D> collider;

    void Init() override;
    bool IsOverlap(const Utils::Circle& c, engine::Vec2& nearest_pos) override;
    engine::Vec2 GetCenter() override { return circle.center; }
    // The crossing point nearer to a.
    bool IsCollision(engine::Vec2 a, engine::Vec2 b, engine::Vec2& collision_pos) override;
};
