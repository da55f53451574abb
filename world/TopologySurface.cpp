/*
 * Turns a ground node into an entrance with a molehill and a connector below it, and turns it back
 * again. SelectEntranceCandicate moves the node between the lists, lets AddMolehill build the two
 * nodes and links the neighbours on the surface; UnsetEntranceCandicate undoes these steps, and
 * both save the touched nodes and clear the cached routes. The rest holds at most one sample nest
 * below a connector and looks up leaf records by node.
 */
#include "core/Utils.h"
#include "world/Topology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/Audio.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "world/Acorn.h"
#include "world/Elavator.h"
#include "world/Fish.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Indoor.h"
#include "world/Mole.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"
#include "world/Nest.h"
#include "world/Popup.h"
#include "world/Territory.h"
#include "world/TopologyHelpers.h"

// ---- Surface: entrances, molehills, path samples -------------------------------------------

namespace {
// The first two neighbours of a ground node, in edge order, other than `skip`.
std::vector<Hole*> SurfaceNeighbours(const Topology* t, const Hole* g, int skip) {
    // Callers link or unlink the neighbours only when exactly two come back, so an end of the
    // surface path is left alone. Passing -1 as `skip` leaves out no real node.
    std::vector<Hole*> out;
    for (auto& e : g->edges) {
        if (e.id == skip) continue;
        if (Hole* n = t->GetNode(e.id)) out.push_back(n);
        if (out.size() == 2) break;
    }
    return out;
}
}  // namespace

Molehill* Topology::SelectEntranceCandicate(NodeUnit* candidate) {
    // The checks that refuse a candidate all come before the first change, so a refusal leaves
    // node and lists as they were.
    auto* g = candidate ? dynamic_cast<Ground*>(candidate->node.get()) : nullptr;
    if (!g || !data || candidate->type() != Type::Ground) {
        Utils::Warning("SelectEntranceCandicate: node " + Num(candidate ? candidate->id() : -1) +
                       " is no ground node");
        return nullptr;
    }
    // A molehill and its connector take two ids.
    if (!area_data || area_data->unused.size() < 2) {
        Utils::Warning("SelectEntranceCandicate: not enough node ids for a molehill");
        return nullptr;
    }
    const Unit unit = Share(candidate);
    if (!unit) {
        Utils::Warning("SelectEntranceCandicate: node " + Num(candidate->id()) + " is not in the graph");
        return nullptr;
    }
    g->SetEntrance();
    RemoveGroundNode(unit->id());
    RemoveFreeStopNode(unit->id());
    unit->data->can_free_stop = false;
    SetEntranceNode(unit);

    Molehill* hill = AddMolehill(g);
    g->molehill = hill;
    // The surface path stays walkable past the entrance.
    std::vector<Hole*> side = SurfaceNeighbours(this, g, hill ? hill->id : -1);
    // With a path A - g - B, A and B get a direct edge in both directions. UnsetEntranceCandicate
    // removes the same pair.
    if (side.size() == 2) {
        side[0]->AddEdge(side[1]);
        side[1]->AddEdge(side[0]);
    }
    // AddMolehill has given the hill its edge to `g`; this is the edge back. Added last, it leaves
    // the neighbours first in the list for the saves below.
    if (hill) g->AddEdge(hill);

    SaveNode(g);
    SaveNode(hill);
    for (size_t i = 0; i < g->edges.size() && i < 2; ++i) SaveNode(GetNode(g->edges[i].id));
    ClearRoute();
    return hill;
}

Molehill* Topology::AddMolehill(Hole* entrance) {
    if (!entrance) return nullptr;
    const engine::Vec2 at = entrance->MPos();
    auto* hill = dynamic_cast<Molehill*>(CreateNode(Type::Molehill, -1));
    if (!hill) return nullptr;
    // Each new node lies one unit below the previous: an entrance at (3, 0) gives a molehill at
    // (3, -1) and a connector at (3, -2). Both are placed, initialised and linked before AddHole
    // receives them.
    Utils::SetPosition(hill->transform(), engine::Vec2{at.x, at.y - 1.0f});
    hill->Init(data, this);
    hill->AddEdge(entrance);
    AddHole(hill);

    auto* connect = dynamic_cast<MolehillConnect*>(CreateNode(Type::MolehillConnect, -1));
    if (connect) {
        Utils::SetPosition(connect->transform(), engine::Vec2{at.x, at.y - 2.0f});
        connect->transform()->SetLocalEulerZ(90.0f);
        connect->Init(data, this);
        connect->AddEdge(hill);
        connect->molehill = hill;
        AddHole(connect);
    }
    hill->entrance = dynamic_cast<Ground*>(entrance);
    hill->connect = connect;
    hill->AddEdge(connect);
    hill->Close();
    return hill;
}

void Topology::UnsetEntranceCandicate(NodeUnit* candidate, Molehill* molehill) {
    if (!molehill) return;  // nothing was made
    auto* g = candidate ? dynamic_cast<Ground*>(candidate->node.get()) : nullptr;
    // Only the entrance that made this molehill is given back.
    if (!g || g->molehill.get() != molehill) {
        Utils::Warning("UnsetEntranceCandicate: node " + Num(candidate ? candidate->id() : -1) +
                        " is not the entrance of molehill " + Num(molehill->id));
        return;
    }
    const Unit unit = Share(candidate);
    if (!unit) return;
    // The id is copied because the molehill may be gone after its removal, and the neighbour
    // search below still needs it. The connector goes first, while the molehill can still be asked
    // for it.
    const int hill_id = molehill->id;
    if (Hole* connect = molehill->connect.get())
        if (NodeUnit* u = Get(connect->id)) DoRemoveHole(u);
    if (NodeUnit* u = Get(hill_id)) DoRemoveHole(u);

    g->Demotion();
    AddGroundNode(unit);
    // The free stop state is worked out afresh after Demotion, not restored from before the node
    // became an entrance.
    if (CanFreeStop(unit.get())) {
        unit->data->can_free_stop = true;
        AddFreeStopNode(unit);
    }
    RemoveEntranceNode(unit->id());

    std::vector<Hole*> side = SurfaceNeighbours(this, g, hill_id);
    if (side.size() == 2) {
        RemoveEdge(Get(side[0]->id), side[1]->id);
        RemoveEdge(Get(side[1]->id), side[0]->id);
    }
    SaveNode(g);
    for (Hole* n : side) SaveNode(n);
    ClearRoute();
}

void Topology::ReadSampleMolehillHole(Hole* molehill) {
    // The old sample is released before the connector is looked for, so a failed call leaves no
    // sample at all.
    if (sample) ReleaseSample();
    auto* hill = dynamic_cast<Molehill*>(molehill);
    Hole* connect = hill ? static_cast<Hole*>(hill->connect.get()) : nullptr;
    if (!connect) {
        Utils::Warning("ReadSampleMolehillHole: no connector below " + Num(molehill ? molehill->id : -1));
        return;
    }
    const engine::Vec2 c = LocalPos(connect->transform());
    sample = std::make_shared<Nest>();
    sample->ReadSample(transform(), "molehill_hole", {c.x, c.y - 1.0f}, false);
}

Hole* Topology::GetSample() const { return sample ? sample->GetSample() : nullptr; }

void Topology::RemoveSampleTop() {
    if (sample) sample->RemoveTop();
}

void Topology::ReleaseSample() {
    if (!sample) return;
    // The nest must release its sample before the pointer is dropped; afterwards GetSample returns
    // null and RemoveSampleTop does nothing.
    sample->ReleaseSample();
    sample = nullptr;
}

// ---- Leaves of the ground nodes ------------------------------------------------------------

std::vector<Leaf::Meta> Topology::GetLeafMeta(int node_id) const {
    // Returns copies, so changes made by the caller do not reach `leaf_meta`. A node can have
    // several records, and RemoveLeafMeta erases all of them.
    std::vector<Leaf::Meta> out;
    for (const Leaf::Meta& m : leaf_meta)
        if (m.node_id == node_id) out.push_back(m);
    return out;
}

void Topology::RemoveLeafMeta(int node_id) {
    std::erase_if(leaf_meta, [node_id](const Leaf::Meta& m) { return m.node_id == node_id; });
}
