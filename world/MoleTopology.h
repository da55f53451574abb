#pragma once
// The tunnel-world operations the mole's errands call, each safe on a missing
// world: entrance candidates, molehill path samples, the removal of what the
// mole cannot reach, popups, hindrance monitoring and the found item.
#include "engine/Math.h"
#include "town/Item.h"
#include "world/Topology.h"

class Hole;
class Molehill;

class MoleTopology {
public:
    // Removes a node the mole could not reach, and the nodes that hang on it.
    static void RemoveHoleAll(Topology* t, int node_id, bool first_time);
    static void SetPopupEnabled(Topology* t);
    static void MonitorHindrance(Topology* t);
    // Turns the ground node into an entrance and gives its molehill; null when
    // it has none.
    static Molehill* SelectEntranceCandicate(Topology* t, Topology::NodeUnit* entrance_candicate);
    // Gives the candidate back its ground role and removes its molehill.
    static void UnsetEntranceCandicate(Topology* t, Topology::NodeUnit* entrance_candicate, Molehill* molehill);
    static void ReadSampleMolehillHole(Topology* t, Molehill* molehill);
    // The first node of the molehill path last read; null when none.
    static Hole* GetSample(Topology* t);
    static engine::Vec2 GetItemPos(Topology* t, Item::Type type);
    // Drops the first node of the molehill path last read.
    static void RemoveSampleTop(Topology* t);
    // Asks the tunnel cap to run in the next field frame.
    static void Flush(Topology* t);
    // A dig toward an item has reached it.
    static void FoundItem(Topology* t, Item::Type type);
};
