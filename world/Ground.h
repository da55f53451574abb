#pragma once
// A stop point on the surface; the tunnel mouth (entrance) of a molehill while
// it is one.
#include <vector>

#include "town/Hindrance.h"
#include "world/Hole.h"
#include "world/Leaf.h"

class Molehill;

class Ground : public Hole {
public:
    static constexpr float EntranceOffsetY = -0.5f;
    static constexpr float EntranceAngleZ = 90.0f;
    static constexpr float EntranceInterval = 5.0f;

    bool available_entrance = false;
    engine::Vec2 default_pos;
    float default_z = 0.0f;
    float default_local_rotate_z = 0.0f;
    std::vector<engine::Handle<Leaf>> leaves;  // the leaf objects lying on the node
    engine::Handle<Molehill> molehill;
    bool non_leaves = false;
    Hindrance::Type cond = Hindrance::Type::None;
    Hindrance::Type release_map_hindrance = Hindrance::Type::None;

    // Scene fields of a node plus "available_entrance", "non_leaves", "cond",
    // "release_map_hindrance".
    void Fields(engine::FieldVisitor& v) override;

    void Init(Data* d, Topology* t) override;
    bool CanFreeStop() override;
    bool ChkCond() override;
    // Whether a new leaf may grow here at this start.
    bool CanCreateLeaf();
    void Enter(Mole* mole) override;
    void Show() override;
    void Hide() override;
    void RemoveLeaves();
    // Drops this node's leaves and those of its neighbours, objects and records.
    void RemoveNearEntranceLeaves();

    // Name: the scene name's first two "_"-separated parts and "_entrance" or "_ground".
    void SetEntranceName();
    void SetGroundName();

    // Makes the node a tunnel mouth: dropped, turned downward, no free stop, no
    // longer a candidate; its in-memory record follows (the caller saves it).
    void SetEntrance();
    // Back to the scene's ground node; the record follows (the caller saves it).
    void Demotion();

private:
    // The node's record in the world, if it has one.
    Data::NodeData* Record() const;
};
