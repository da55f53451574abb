#pragma once
// A tunnel node: the end of a dug segment, and the base of every other node kind.
#include "core/Data.h"
#include "world/Node.h"

class Hole : public Node {
public:
    static constexpr float NodeDistance = 1.0f;
    static constexpr int DeltaLimit = 60;
    static constexpr int DeltaShallowLimit = 25;
    static constexpr int CorrectValue = 3;
    static constexpr float Margin = -2.0f;

    enum class Dir : int32_t { Horizontal = 0, Vertical = 1, Diagonal = 2 };

    // The plan of one segment.
    struct Meta {
        engine::Vec2 start_pos;
        int start_angle = 0;
        engine::Vec2 target_pos;
        int target_angle = 0;
    };

    engine::Vec2 start_pos;
    int start_angle = 0;
    engine::Vec2 target_pos;
    int target_angle = 0;

    void SetType(Type t) override;
    // While digging, the segment's target; otherwise the local position.
    engine::Vec2 MPos() override;
    virtual void Show() {}
    virtual void Hide() {}

    // The target in the Manager's local space.
    engine::Vec2 GetTargetPos();
    // Shows or hides the drawing children "line", "bg" and "mask".
    void SetVisibility(bool on);

    // Whether some neighbour of the record is a ground node, an entrance, a
    // molehill or a molehill connector (a neighbour kind other than Passage and Indoor).
    static bool HasSpecificEdge(const Data::Area& area_data, const Data::NodeData& record);
};
