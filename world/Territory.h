#pragma once
// Item territories and the districts of the town whose first entry is recorded.
// A territory is a scene object under the tunnel world's child "Territory";
// its rectangles are the sprites below it (centre and drawing size).
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/Kinds.h"
#include "core/UtilsShapes.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class Territory : public engine::Component {
public:
    using Type = TerritoryType;

    using Group = TerritoryGroup;


    // Territories that lie inside indoor areas.
    static const std::array<Type, 14> Indoors;
    // District of every territory.
    static const std::map<Type, Group> GroupMap;
    // Rectangles of every district (Home has none), edges included.
    static const std::map<Group, std::vector<utils_shapes::Corner>> Ranges;

    static bool IsIndoor(Type type);
    // District of a territory; None for a value without one.
    static Group GetGroup(Type type);

    // ---- Scene side ---------------------------------------------------------
    Type type = Type::None;
    std::vector<engine::Handle<engine::SpriteRenderer>> list;
    float total_size = 0.0f;
    std::vector<int> per;

    void Fields(engine::FieldVisitor& v) override;
    // Collects and hides the rectangles below, then weighs them.
    void Init();
    // total_size and per: each rectangle's share of the area in whole percent.
    void SetPer();
    // Whether some rectangle has a weight, so that GetRandomPos can draw a point.
    bool CanDraw() const;
    // A random point of a rectangle picked by weight, in the Manager's local space;
    // (0, 0) when the territory has no weighted rectangle (see CanDraw).
    engine::Vec2 GetRandomPos();
    // The rectangle of sprite i in the Manager's local space: centre and size.
    bool GetRect(size_t i, engine::Vec2& center, engine::Vec2& size) const;

    // The first district not yet entered whose rectangle contains pos, or None.
    static Group IsInvasion(engine::Vec2 pos);
};
