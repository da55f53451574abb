#include "world/MoleTopology.h"

#include "core/Data.h"
#include "world/Ground.h"
#include "world/Molehill.h"

void MoleTopology::RemoveHoleAll(Topology*, int, bool) {}

void MoleTopology::SetPopupEnabled(Topology* t) {
    if (t) t->SetPopupEnabled();
}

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

engine::Vec2 MoleTopology::GetItemPos(Topology* t, Item::Type type) {
    const int i = static_cast<int>(type);
    if (!t || !t->data || i < 0 || i >= Data::ItemCount) return {};
    return t->data->items[static_cast<size_t>(i)].pos;
}

void MoleTopology::RemoveSampleTop(Topology*) {}

void MoleTopology::Flush(Topology*) {}

void MoleTopology::FoundItem(Topology*, Item::Type) { Item::current = Item::Type::None; }
