#include "world/MoleTopology.h"

#include "core/Data.h"
#include "world/Ground.h"
#include "world/Molehill.h"

void MoleTopology::RemoveHoleAll(Topology*, int, bool) {}

void MoleTopology::SetPopupEnabled(Topology*) {}

void MoleTopology::MonitorHindrance(Topology*) {}

Molehill* MoleTopology::SelectEntranceCandicate(Topology*, Topology::NodeUnit* entrance_candicate) {
    if (!entrance_candicate) return nullptr;
    auto* g = dynamic_cast<Ground*>(entrance_candicate->node.get());
    return g ? g->molehill.get() : nullptr;
}

void MoleTopology::UnsetEntranceCandicate(Topology*, Topology::NodeUnit*, Molehill* molehill) {
    if (molehill) molehill->Close();
}

void MoleTopology::ReadSampleMolehillHole(Topology*, Molehill*) {}

Hole* MoleTopology::GetSample(Topology*) { return nullptr; }

engine::Vec2 MoleTopology::GetItemPos(Topology* t, Item::Type type) { return t ? t->GetItemPos(type) : engine::Vec2{}; }

void MoleTopology::RemoveSampleTop(Topology*) {}

void MoleTopology::Flush(Topology*) {}

void MoleTopology::FoundItem(Topology* t, Item::Type type) {
    if (t) t->RemoveItem(type);
    Item::current = type;
    Item::OnCompleted();
    // Topology::SetHindrance() opens the hindrances now due, once it lands.
}
