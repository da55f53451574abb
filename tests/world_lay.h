#pragma once
// Lays a passage node at a point, linked to the previous one, as digging would.
#include <algorithm>
#include <vector>

#include "core/Utils.h"
#include "world/Hole.h"
#include "world/Topology.h"

inline Hole* LayPassage(Topology* topo, Data* data, engine::Vec2 p, Hole* prev) {
    Hole* h = topo->CreateNode(Node::Type::Passage, -1);
    Utils::SetPosition(h->transform(), p);
    h->Init(data, topo);
    if (prev) {
        h->AddEdge(prev);
        prev->AddEdge(h);
    }
    topo->AddHole(h);
    if (prev) {
        auto* u = topo->Get(prev->id);
        prev->CopyTo(*u->data);
        data->SetNode(topo->area, *u->data);
    }
    return h;
}

// The active dug-kind hole objects below the hole container.
inline int DugObjects(Topology* t) {
    std::vector<Hole*> list;
    Utils::SetList<Hole>(t->HoleHolder.get(), list);
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](Hole* h) {
        return h->gameObject()->activeSelf() && Node::IsDugType(h->type);
    }));
}
