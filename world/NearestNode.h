#pragma once
// The one search for "the unit nearest to a point" over a dictionary of the graph.
#include "engine/Math.h"
#include "world/Topology.h"

namespace nearest_node {

// No candidate takes the place of a nearer best.
struct KeepNearer {
    bool operator()(const Topology::NodeUnit*) const { return false; }
};

// The unit of `dict` nearest to `pos` among those `accept(id, unit, dis)` takes,
// `dis` being the plain (not squared) distance of the unit's position to `pos`.
// Of equal distances the first in the dictionary's order wins. A later accepted
// unit also replaces a best for which `displace(best)` holds, nearer or not.
template <typename Accept, typename Displace = KeepNearer>
Topology::NodeUnit* Find(const Topology::Dictionary& dict, engine::Vec2 pos, Accept&& accept,
                         Displace&& displace = {}) {
    Topology::NodeUnit* best = nullptr;
    float best_dis = 0.0f;
    for (auto& [id, unit] : dict) {
        const float d = engine::Vec2::Distance(unit->pos(), pos);
        if (!accept(id, *unit, d)) continue;
        if (!best || d < best_dis || displace(static_cast<const Topology::NodeUnit*>(best))) {
            best = unit.get();
            best_dis = d;
        }
    }
    return best;
}

}  // namespace nearest_node
