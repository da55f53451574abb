/*
 * Passes calls on to a Topology and accepts a null one, so callers need no check of their own.
 * Without a topology, actions do nothing and lookups return null or a default position; FoundItem
 * alone still does part of its work.
 */
#include "world/MoleTopology.h"

#include "core/Data.h"

void MoleTopology::RemoveHoleAll(Topology* t, int node_id, bool first_time) {
    if (t) t->RemoveHoleAll(node_id, first_time);
}

void MoleTopology::SetPopupEnabled(Topology* t) {
    if (t) t->SetPopupEnabled();
}

void MoleTopology::MonitorHindrance(Topology* t) {
    if (t) t->MonitorHindrance();
}

Molehill* MoleTopology::SelectEntranceCandicate(Topology* t, Topology::NodeUnit* entrance_candicate) {
    return t ? t->SelectEntranceCandicate(entrance_candicate) : nullptr;
}

void MoleTopology::UnsetEntranceCandicate(Topology* t, Topology::NodeUnit* entrance_candicate, Molehill* molehill) {
    if (t) t->UnsetEntranceCandicate(entrance_candicate, molehill);
}

void MoleTopology::ReadSampleMolehillHole(Topology* t, Molehill* molehill) {
    if (t) t->ReadSampleMolehillHole(molehill);
}

Hole* MoleTopology::GetSample(Topology* t) { return t ? t->GetSample() : nullptr; }

engine::Vec2 MoleTopology::GetItemPos(Topology* t, Item::Type type) { return t ? t->GetItemPos(type) : engine::Vec2{}; }

void MoleTopology::RemoveSampleTop(Topology* t) {
    if (t) t->RemoveSampleTop();
}

void MoleTopology::Flush(Topology* t) {
    if (t) t->Flush();
}

// Follows the same order as Mole::FindItem: the item leaves the topology, then Item::current is
// set, because OnCompleted takes no argument, and the hindrance comes last. The item is completed
// even without a topology.
void MoleTopology::FoundItem(Topology* t, Item::Type type) {
    if (t) t->RemoveItem(type);
    Item::current = type;
    Item::OnCompleted();
    if (t) t->SetHindrance();
}
