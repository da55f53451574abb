#pragma once
// A tunnel node: the end of a dug segment, and the base of every other node kind.
#include "core/Data.h"
#include "world/Node.h"

#include "world/Explore.h"

class Topology;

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

    // A steered segment from `prev_node`, as the plan gives it.
    void SetDigging(const Meta& meta, Hole* prev_node, Topology* t);
    // A segment with given ends; starts at `angle` unless the target angle points
    // exactly the other way.
    void SetDigging(engine::Vec2 start, engine::Vec2 target, int angle, int target_angle, Topology* t);
    // Follows the digging mole and turns toward the target angle.
    void Digging(engine::Vec2 pos);
    // Ends the segment: linked to `prev_node` (unless it carries a branch mark),
    // placed at its target and added to the graph.
    void OnCompleted(Hole* prev_node, bool free_stop_node);
    void SetShortNode();
    void RemoveShortNode();

    // ---- Dig steering ---------------------------------------------------------
    static bool ChkPurpose(Explore::Purpose purpose);
    // The plan of the next segment from `prev_node` arriving at `prev_angle`; false
    // when the steering refuses it.
    static bool GetDiggingMeta(Hole* prev_node, int prev_angle, const Explore& explore, Topology* t, Meta& meta);
    // Turn from `prev` toward `goal`, limited by the depth at `mole_pos`.
    static int CalcDelta(int prev, int goal, float per, engine::Vec2 mole_pos);
    // Corrects the turn around nodes and obstacles ahead; false when it cannot.
    static bool CorrectDelta(engine::Vec2 start, int prev, int turn, Hole* prev_node, engine::Vec2 dst, Topology* t,
                             int& corrected);
    static int GetDeltaLimit(engine::Vec2 pos);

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
