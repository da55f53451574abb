#pragma once
// The toolbox's shapes, Utils::Circle and Utils::Corner. They live apart from
// Utils so that the tables of the state's own headers can hold them.
#include "engine/Math.h"

namespace utils_shapes {

struct Circle {
    engine::Vec2 center;
    float radius = 0.0f;
    Circle() = default;
    Circle(engine::Vec2 _center, float _radius) : center(_center), radius(_radius) {}
};

// An axis-parallel rectangle; edges belong to it.
struct Corner {
    engine::Vec2 center;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    Corner() = default;
    // Edges half the size either side of the centre, rounded to two decimals.
    Corner(engine::Vec2 center, engine::Vec2 size) { Set(center, {0.5f, 0.5f}, size); }
    // Edges as given; the centre between them.
    Corner(float left, float right, float top, float bottom);
    // `pivot` is the share of the size left of and below the centre.
    void Set(engine::Vec2 center, engine::Vec2 pivot, engine::Vec2 size);
    // The edges only; the centre stays.
    void Set(float left, float right, float top, float bottom);
    bool OverlapPoint(engine::Vec2 point) const;
};

}  // namespace utils_shapes
