/*
 * Holds the mole's current goal and tells when a position has reached it.
 */
#include "world/Explore.h"

#include "core/Manager.h"
#include "world/Topology.h"

void Explore::Set(engine::Vec2 dst, Purpose p) {
    enabled = true;
    destination = dst;
    purpose = p;
}

void Explore::SetStartPos(int node_id, engine::Vec2 pos) {
    start_node_id = node_id;
    start_pos = pos;
}

// start_pos keeps its old value; a start_node_id of -1 marks it as out of use.
void Explore::Clear() {
    enabled = false;
    purpose = Purpose::None;
    start_node_id = -1;
    destination = {};
}

bool Explore::IsArrived(engine::Vec2 pos) const {
    // At a distance of 0.8 an item counts as reached, a guide goal does not.
    float limit = purpose == Purpose::Item ? 1.0f : 0.5f;
    return engine::Vec2::Distance(pos, destination) < limit;
}

engine::Vec2 Explore::GetDestination(const Topology* t) const {
    // Without a topology the destination comes back unconverted.
    if (!t) return destination;
    engine::Vec3 world = const_cast<Topology*>(t)->transform()->TransformPoint({destination.x, destination.y, 0.0f});
    return Manager::ConvLocalPos(world.xy());
}
