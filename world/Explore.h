#pragma once
// The mole's exploration goal: a destination with a purpose.
#include <cstdint>

#include "engine/Math.h"

class Topology;

class Explore {
public:
    enum class Purpose : int32_t { None = -1, Item = 0, Guide, GoUnderground, GoGround, EnterIndoor };

    bool enabled = false;
    Purpose purpose = Purpose::None;
    int start_node_id = -1;
    engine::Vec2 start_pos;
    engine::Vec2 destination;

    void Set(engine::Vec2 dst, Purpose p);
    void SetPurpose(Purpose p) { purpose = p; }
    void SetStartPos(int node_id, engine::Vec2 pos);
    void SetDestination(engine::Vec2 dst) { destination = dst; }
    void Clear();
    engine::Vec2 Next(engine::Vec2) const { return destination; }
    // Within 1 of the destination for an item, 0.5 for every other purpose.
    bool IsArrived(engine::Vec2 pos) const;
    bool IsEnabled() const { return enabled; }
    // The destination taken through world space into the Manager's local space.
    engine::Vec2 GetDestination(const Topology* t) const;
};
