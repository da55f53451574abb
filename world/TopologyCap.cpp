/*
 * Limits the number of dug nodes and takes nodes out of the tunnel graph. The field step runs the
 * cap check at intervals; it sorts candidates from `holes` and hands them to RemoveHole, which
 * either closes a whole molehill through SetEntranceToGround or takes one node through
 * DoRemoveHole. DoRemoveHole repairs the junction, unlinks and unfiles the node, then frees its
 * object, record and id, in that order. Objects below HoleHolder that no unit of the graph owns
 * are swept up separately. Passes share `remove_holes` and `hole_count`, both of which can change
 * during a removal, and the mole can refuse to let a node go.
 */
#include "core/Utils.h"
#include "world/Topology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "core/Manager.h"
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

// ---- Tunnel cap, node removal and clean-up ------------------------------------------------

void Topology::DoUpdate() {
    const float dt = engine::Time::deltaTime();
    if (!Data::IsDeter()) {
        // Taken before the cap check, so that the bonus update below is skipped in a frame where
        // the check changed the number of holes.
        const int count = hole_count;
        elapsed_time += dt;
        if (elapsed_time >= RemoveLimit) {
            elapsed_time = 0.0f;
            RemoveHole(false);
            SetLostItems();
        }
        if (hole_count == count) Bonus::Update(this);
        if (Manager::GetUntouchedTime() < UntouchedArrowTime) Acorn::Update();
    }
    // Runs on even while the checks above are off. It is reset only by a sweep, so once 5 seconds
    // have passed the sweep comes in the first frame in which the mole stands idle.
    unknown_hole_remove_time += dt;
    Mole* ml = GetMole();
    if (ml && ml->state == Mole::State::Stay && ml->mode == Mole::Mode::Free && !ml->prepare_molehill &&
        unknown_hole_remove_time >= UnknownHoleRemoveTime) {
        unknown_hole_remove_time = 0.0f;
        CleanupUnknownHoles(false);
    }
}

int Topology::yComper::Compare(const NodeUnit* a, const NodeUnit* b) const {
    // Distances are measured from the mole at the time of the call. A null unit counts as
    // infinitely far and sorts last.
    const engine::Vec2 m = t ? t->LocalPos(t->GetMole()) : engine::Vec2{};
    const float da = a ? engine::Vec2::Distance(m, a->pos()) : std::numeric_limits<float>::max();
    const float db = b ? engine::Vec2::Distance(m, b->pos()) : std::numeric_limits<float>::max();
    return da < db ? -1 : (da > db ? 1 : 0);
}

void Topology::RemoveHole(bool remove_triangle) {
    remove_holes.clear();
    prior_remove_holes.clear();
    // Below CapMin nothing is removed, not even the priority candidates.
    if (hole_count < CapMin) return;
    for (auto& [id, unit] : holes) {
        if (!IsAvailableRemove(unit.get(), remove_triangle)) continue;
        (IsPriorityRemove(unit.get()) ? prior_remove_holes : remove_holes).push_back(unit);
    }
    if (!remove_holes.empty() || !prior_remove_holes.empty()) {
        comper.t = this;
        std::stable_sort(remove_holes.begin(), remove_holes.end(),
                         [this](const Unit& a, const Unit& b) { return comper.Compare(a.get(), b.get()) < 0; });
        // The list is sorted nearest first, so walking from its end takes the farthest nodes
        // first. The walk stops once the count is below Limit: from Limit + 2, three removals of
        // one node each lead to Limit - 1.
        for (int i = static_cast<int>(remove_holes.size()) - 1; i >= 0 && hole_count >= Data::NodeData::Limit; --i) {
            // One removal can take several entries with it. With 6 entries, a removal at index 5
            // that takes 3 leaves 3, so index 4 ends this pass and the rest wait for the next
            // check.
            if (i >= static_cast<int>(remove_holes.size())) break;
            // The shared copy keeps the unit alive while DoRemoveHole erases its entry from the
            // list.
            const Unit u = remove_holes[static_cast<size_t>(i)];
            RemoveHole(u.get(), false);
        }
        // Priority candidates go whatever the count is compared with Limit. One already taken
        // along with another is marked `gone` and passed over.
        const std::vector<Unit> prior = prior_remove_holes;
        for (const Unit& u : prior) RemoveHole(u.get(), false);
    } else if (!remove_triangle && hole_count >= Data::NodeData::Limit + 1) {
        // Only when nothing at all qualified and the count is above Limit are the rules loosened.
        // The flag is then true, so this cannot recurse a second time.
        RemoveHole(true);
    }
}

bool Topology::IsAvailableRemove(const NodeUnit* unit, bool remove_triangle) const {
    if (!ChkNodeStable(unit)) return false;
    Mole* ml = GetMole();
    const Data::NodeData& r = *unit->data;
    if (ml && ml->ExistRouteNode(r.id)) return false;
    const Type t = unit->type();
    // Molehills are not candidates themselves; they go together with their connector.
    if (t != Type::Passage && t != Type::MolehillConnect) return false;
    const bool connector = t == Type::MolehillConnect;
    // A cardinal node holds its junction together, so it stays while it has two or more links.
    if (r.cardinal_node == r.id && !connector && r.edges.size() >= 2) return false;
    // Taking a node with two or more links could cut a tunnel in two. It qualifies only as a
    // Deived node that passes ChkDeived or, in the loosened pass, when it carries a branch mark or
    // its two neighbours are linked to each other.
    if (r.edges.size() >= 2 && !ChkDeived(unit) && !connector) {
        if (!remove_triangle) return false;
        if (r.branch == Data::Branch::None && !ChkTriangle(unit)) return false;
    }
    return Consents(unit);
}

// True means that the node may go: either it is not marked stable, or it is stable but has no
// links and is not the node being dug.
bool Topology::ChkNodeStable(const NodeUnit* unit) const {
    if (!unit || unit->gone) return false;
    if (!unit->data->stable) return true;
    Mole* ml = GetMole();
    const bool digging = ml && ml->digging_node && ml->digging_node->id == unit->id();
    return unit->data->edges.empty() && !digging;
}

bool Topology::ChkDeived(const NodeUnit* unit) const {
    const Data::NodeData& r = *unit->data;
    if (r.branch != Data::Branch::Deived) return false;
    // With fewer than two links there is no passage through the node that its removal could cut.
    if (r.edges.size() < 2) return true;
    for (int e : r.edges) {
        const NodeUnit* n = Get(e);
        if (!n) return false;
        if (e == r.cardinal_node) continue;
        // Apart from the cardinal node, each neighbour must be an Original of the same junction.
        // With cardinal 7 and links {7, 3, 9}, both 3 and 9 must be Original with cardinal 7; a
        // neighbour without a unit also fails the test.
        if (n->data->branch != Data::Branch::Original || n->data->cardinal_node != r.cardinal_node) return false;
    }
    return true;
}

bool Topology::ChkTriangle(const NodeUnit* unit) const {
    const Data::NodeData& r = *unit->data;
    if (r.edges.size() != 2) return false;
    const NodeUnit* a = Get(r.edges[0]);
    const NodeUnit* b = Get(r.edges[1]);
    // Tested from both sides, so a link recorded by only one of the two neighbours does not count.
    return a && b && ExistEdge(b->id(), a, 1) && ExistEdge(a->id(), b, 1);
}

// Picks nodes that need not wait for the limit: those without links, connectors with a single
// link, and Deived nodes with no unmarked neighbour besides the cardinal node.
bool Topology::IsPriorityRemove(const NodeUnit* unit) const {
    const Data::NodeData& r = *unit->data;
    if (r.edges.empty()) return true;
    if (r.edges.size() == 1 && unit->type() == Type::MolehillConnect) return true;
    if (r.branch != Data::Branch::Deived) return false;
    for (int e : r.edges) {
        if (e == r.cardinal_node) continue;
        const NodeUnit* n = Get(e);
        if (n && n->data->branch == Data::Branch::None) return false;
    }
    return true;
}

Topology::NodeUnit* Topology::EntranceOf(const Molehill* molehill) const {
    if (!molehill || !molehill->entrance) return nullptr;
    // Looked up again by id and kind, since the entrance may have become plain ground or left the
    // graph while the molehill still refers to it.
    NodeUnit* e = Get(molehill->entrance->id);
    return e && e->type() == Type::Entrance ? e : nullptr;
}

bool Topology::Consents(const NodeUnit* unit) const {
    Mole* ml = GetMole();
    return !ml || ml->IsAvailableRemoveNode(unit);
}

void Topology::RemoveMolehillPlain(NodeUnit* connector, Molehill* molehill) {
    NodeUnit* m = molehill ? Get(molehill->id) : nullptr;
    // Ids are released and can be given out again, so a unit counts as this molehill's only if it
    // also holds the same object.
    if (m && m->node.get() != molehill) m = nullptr;
    // Both consents are asked before either node is touched; otherwise a refusal could leave the
    // molehill without its connector.
    if (!Consents(connector) || (m && !Consents(m))) return;
    Utils::Warning("Topology: molehill " + Num(m ? m->id() : -1) + " has no entrance; removed as plain nodes");
    DoRemoveHole(connector);
    if (m) DoRemoveHole(m);
}

// `force` skips only the stability test. Closing a molehill still asks the mole's consent.
void Topology::RemoveHole(NodeUnit* unit, bool force) {
    if (!unit || unit->gone) return;
    if (!force && !ChkNodeStable(unit)) return;
    // The caller's pointer may rest on the dictionaries' shares alone, which the removal drops;
    // this share keeps the unit valid until the method returns.
    const Unit keep = Share(unit);
    if (unit->type() == Type::MolehillConnect && unit->node) {
        auto* k = dynamic_cast<MolehillConnect*>(unit->node.get());
        Molehill* m = k ? k->molehill.get() : nullptr;
        if (NodeUnit* e = EntranceOf(m)) SetEntranceToGround(e);
        else if (m) RemoveMolehillPlain(unit, m);
        else DoRemoveHole(unit);
        return;
    }
    // A node linked to a connector, such as the passage right below it, also brings down the whole
    // molehill when the entrance is known.
    auto* kc = dynamic_cast<MolehillConnect*>(GetEdgeNode(unit->node.get(), Type::MolehillConnect));
    if (NodeUnit* en = EntranceOf(kc ? kc->molehill.get() : nullptr)) SetEntranceToGround(en);
    else DoRemoveHole(unit);
}

void Topology::DoRemoveHole(NodeUnit* unit) {
    if (!unit || unit->gone) return;
    const Unit keep = Share(unit);
    const Type t = unit->type();
    const int id = unit->id();
    if (t == Type::Ground || t == Type::Entrance) {
        Utils::Error("Error! remove ground=" + Num(id));
        return;
    }
    const Data::NodeData& r = *unit->data;
    // The junction is repaired first, while the node is still in `holes` and its links and marks
    // can still be read.
    if (r.cardinal_node == id) UnsetCardinal(unit);
    else if (r.branch == Data::Branch::Original) ConnectDerived(unit);
    else if (r.branch == Data::Branch::Deived) UnsetBranch(Get(holes, r.cardinal_node));
    RemoveEdge(unit);
    RemoveNodeUnit(t, unit);
    nodes.Remove(id);
    holes.Remove(id);
    // A node that lost its free stop to a junction may still be filed as one.
    const bool free_stop = CanFreeStop(unit);
    RemoveFreeStopNode(id);
    if (free_stop && data) data->SetNodeFreeStop(area, id, false);
    if (t != Type::Molehill && t != Type::MolehillConnect) SetEffectCollapse(unit->pos());
    ReleaseNode(unit);
    unit->gone = true;
    // The record is copied before the state drops it, and `data` is then pointed at the copy, so
    // id() and pos() still work for anyone holding the unit.
    unit->last = *unit->data;
    if (data) {
        data->RemoveNode(area, id);
        data->ReleaseId(area, id);
    }
    unit->data = &unit->last;
    // Cached routes may lead through the removed node.
    ClearRoute();
    std::erase_if(remove_holes, [unit](const Unit& u) { return u.get() == unit; });
}

void Topology::SetEntranceToGround(NodeUnit* entrance) {
    if (!entrance || entrance->gone || !Consents(entrance)) return;
    Utils::Warning("SetEntranceToGround : " + Num(entrance->id()));
    const Unit keep = Share(entrance);
    auto* g = dynamic_cast<Ground*>(entrance->node.get());
    if (g && g->molehill) {
        Molehill* mh = g->molehill.get();
        NodeUnit* m = Get(mh->id);
        if (m && m->node.get() != mh) m = nullptr;
        NodeUnit* k = mh->connect ? Get(mh->connect->id) : nullptr;
        Hole* below = k ? GetEdgeNode(k->node.get(), Type::Passage) : nullptr;
        NodeUnit* p = below ? Get(below->id) : nullptr;
        // All these consents come before the first removal, so a refusal here leaves the molehill
        // whole.
        if ((k && !Consents(k)) || (m && !Consents(m)) || (p && !Consents(p))) return;
        near_ground_hash.clear();
        near_ground_order.clear();
        if (p && !RemoveHoleNearGround(p, 4)) return;
        const std::vector<int> shaft = near_ground_order;
        // An id no longer in `holes` gives null, which DoRemoveHole ignores.
        for (int id : shaft) DoRemoveHole(Get(holes, id));
        if (k) DoRemoveHole(k);
        if (m) DoRemoveHole(m);
        g->Demotion();
    }
    if (g) g->CopyTo(*entrance->data);
    else entrance->data->type = static_cast<int>(Type::Ground);
    Data::SetNodeData(area, *entrance->data);
    RemoveEntranceNode(entrance->id());
    if (keep) AddGroundNode(keep);
    // Undoes the direct link past the entrance. For an entrance 12 between 11 and 13, the links
    // 11-13 and 13-11 go, and the surface leads through 12 again.
    const std::vector<int> edges = entrance->data->edges;
    if (edges.size() >= 2) {
        NodeUnit* a = Get(edges[0]);
        NodeUnit* b = Get(edges[1]);
        if (a && b) {
            RemoveEdge(a, b->id());
            RemoveEdge(b, a->id());
        }
    }
    ClearRoute();
}

// Only collects ids and removes nothing. `hop` counts the starting node, so 4 reaches at most
// three links beyond it; further nodes must be passages no lower than Hole::Margin.
bool Topology::RemoveHoleNearGround(NodeUnit* unit, int hop) {
    if (!unit || hop <= 0 || near_ground_hash.count(unit->id())) return true;
    near_ground_hash.insert(unit->id());
    near_ground_order.push_back(unit->id());
    const std::vector<int> edges = unit->data->edges;
    for (int e : edges) {
        NodeUnit* n = Get(e);
        if (!n || n->type() != Type::Passage || n->pos().y < Hole::Margin) continue;
        if (!Consents(n)) return false;
        RemoveHoleNearGround(n, hop - 1);
    }
    return true;
}

void Topology::SetEffectCollapse(engine::Vec2 pos) {
    engine::Object* parent = manager_obj ? manager_obj.get() : transform();
    engine::Object* obj = Utils::Load("Prefab/effect_dirt", parent);
    if (!obj) return;
    if (auto* a = obj->GetComponent<engine::AudioSource>()) {
        a->volume = data ? data->settings.se_volume : 1.0f;
        a->Play();
    }
    const engine::Vec3 lp = obj->localPosition();
    obj->SetLocalPosition({pos.x, pos.y + 0.5f, lp.z});
    if (auto* ps = obj->GetComponent<engine::ParticleSystem>()) {
        engine::Handle<engine::Object> h(obj);
        // The effect destroys itself when its particles stop. The handle guards against the object
        // having been destroyed earlier.
        ps->onStopped.push_back([h] {
            if (h) engine::World::Destroy(h.get());
        });
        if (!ps->isPlaying()) ps->Play();
    } else {
        // Without particles nothing would report the end, so the object is destroyed at once.
        engine::World::Destroy(obj);
    }
}

void Topology::RemoveHoleAll(int node_id, bool first_time) {
    // `removed` marks visited nodes, also those that stay, and ends the recursion on loops. Only
    // the outermost call may clear it.
    if (first_time) removed.clear();
    NodeUnit* unit = Get(node_id);
    if (!unit) return;
    const Unit keep = Share(unit);
    removed.insert(node_id);
    // A copy, because removals deeper down edit the links of this node.
    const std::vector<int> edges = unit->data->edges;
    for (int e : edges)
        if (!removed.count(e)) RemoveHoleAll(e, false);
    // A deeper removal may have closed a molehill and taken this node with it.
    if (unit->gone) return;
    const Type t = unit->type();
    if (t != Type::Ground && t != Type::Entrance && t != Type::Indoor && unit->node) RemoveHole(unit, false);
}

void Topology::CleanupUnknownHoles(bool force) {
    if (!HoleHolder) return;
    std::vector<Hole*> list;
    Utils::SetList<Hole>(HoleHolder.get(), list);
    Mole* ml = GetMole();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Hole* h = *it;
        const NodeUnit* u = Get(holes, h->id);
        // The object is compared as well as the id, because a stray object can carry the id of a
        // node in the graph.
        if (u && u->node.get() == h) continue;  // part of the graph, forced or not
        if (!force) SetEffectCollapse(h->MPos());
        // Read before Clear, so the choice of pool does not depend on what Clear leaves in the
        // object.
        const Type t = h->type;
        const bool pooled = Node::IsDugType(t);
        h->DestoryAcorn();
        h->DestoryBonus();
        h->Clear();
        // Otherwise the mole would go on digging with an object that has been put away.
        if (ml && ml->digging_node.get() == h) ml->digging_node = nullptr;
        if (pooled) {
            pools[static_cast<size_t>(NodeTypeToCategoryId[static_cast<size_t>(t)])].Release(h);
            --hole_count;
        }
        // Moved out of HoleHolder, so the next sweep does not find it again.
        h->transform()->SetParent(Pool::GetHolder(), false);
        h->gameObject()->SetActive(false);
    }
}

void Topology::CleanupHoleAll() {
    remove_holes.clear();
    for (auto& [id, unit] : holes)
        if (unit->type() == Type::Passage || unit->type() == Type::MolehillConnect) remove_holes.push_back(unit);
    for (int i = static_cast<int>(remove_holes.size()) - 1; i >= 0 && !remove_holes.empty(); --i) {
        // Skips indexes that a removal has cut off. If 10 entries shrink to 6 at index 9, then 8,
        // 7 and 6 are passed over and the walk goes on at 5.
        if (i >= static_cast<int>(remove_holes.size())) continue;
        const Unit u = remove_holes[static_cast<size_t>(i)];
        RemoveHole(u.get(), true);
    }
    CleanupUnknownHoles(true);
}

void Topology::Cleanup() {
    Utils::Warning("Cleanup");
    if (Mole* ml = GetMole()) ml->Cleanup();
    CleanupHoleAll();
}

Hole* Topology::LoadPassage(const std::string& path) {
    engine::Object* obj = Utils::Load(path, HoleHolder ? HoleHolder.get() : transform());
    Hole* hole = obj ? obj->GetComponent<Hole>() : nullptr;
    // An id is taken only when there is a hole to carry it; -1 stands for every kind of failure,
    // and the object is then destroyed.
    const int id = hole && data ? data->UseId(area) : -1;
    if (id == -1) {
        Utils::Warning("Topology: no passage made from " + path);
        if (obj) engine::World::Destroy(obj);
        return nullptr;
    }
    hole->Clear();
    hole->SetType(Type::Passage);
    hole->id = id;
    SetNodeName(hole, Type::Passage);
    hole->Init(data, this);
    // Counted although it is outside the graph; if it never joins, CleanupUnknownHoles takes it
    // off the count again.
    ++hole_count;
    return hole;
}

// ---- Junction repairs ------------------------------------------------------------------------

void Topology::SaveNode(Hole* h) {
    if (!h) return;
    // Does nothing for an object whose id is not in the graph, as there is no record to write.
    if (NodeUnit* u = Get(h->id)) {
        h->CopyTo(*u->data);
        Data::SetNodeData(area, *u->data);
    }
}

void Topology::Link(NodeUnit* from, NodeUnit* to) {
    if (!from || !to || from == to) return;
    // With both objects present the link is made on the object and copied to the record. Otherwise
    // it goes straight into the record, where the search prevents a duplicate.
    if (Hole* a = from->node.get(); a && to->node) {
        a->AddEdge(to->node.get());
        a->CopyTo(*from->data);
    } else if (std::find(from->data->edges.begin(), from->data->edges.end(), to->id()) == from->data->edges.end()) {
        from->data->edges.push_back(to->id());
    }
    Data::SetNodeData(area, *from->data);
}

void Topology::WriteMarks(NodeUnit* unit, Data::Branch branch, int cardinal, bool* free_stop) {
    if (!unit) return;
    // Where an object exists the marks go there first, since CopyTo writes the record from it. A
    // null `free_stop` leaves that flag as it is.
    if (Hole* n = unit->node.get()) {
        n->branch = branch;
        n->cardinal_node = cardinal;
        if (free_stop) n->can_free_stop = *free_stop;
        n->CopyTo(*unit->data);
    } else {
        unit->data->branch = branch;
        unit->data->cardinal_node = cardinal;
        if (free_stop) unit->data->can_free_stop = *free_stop;
    }
    Data::SetNodeData(area, *unit->data);
}

void Topology::UnsetCardinal(NodeUnit* cardinal_node) {
    if (!cardinal_node || cardinal_node->gone) return;
    const int c = cardinal_node->id();
    bool self = false;
    std::vector<NodeUnit*> members;
    for (auto& [id, unit] : holes)
        if (unit->data->cardinal_node == c) members.push_back(unit.get());
    for (NodeUnit* u : members) {
        self |= u == cardinal_node;
        ClearBranch(u);
    }
    // The cardinal node need not name itself as cardinal or be in `holes`, in which case the loop
    // has missed it.
    if (!self) ClearBranch(cardinal_node);
}

void Topology::ClearBranch(NodeUnit* unit) {
    bool free_stop = true;
    WriteMarks(unit, Data::Branch::None, -1, &free_stop);
}

void Topology::UnsetBranch(NodeUnit* cardinal_node) {
    if (!cardinal_node || cardinal_node->gone) return;
    UnsetCardinal(cardinal_node);
    WriteMarks(cardinal_node, cardinal_node->node ? cardinal_node->node->branch : cardinal_node->data->branch, -1,
               nullptr);
}

void Topology::ConnectDerived(NodeUnit* unit) {
    const int c = unit->data->cardinal_node;
    if (c == -1) return;
    NodeUnit* cn = Get(holes, c);
    // The junction is left alone while its cardinal node has two or more links. DoRemoveHole calls
    // this before RemoveEdge, so a link to the leaving node still counts.
    if (!cn || cn->data->edges.size() > 1) return;
    UnsetCardinal(cn);
    const std::vector<int> edges = unit->data->edges;
    for (int e : edges) {
        NodeUnit* n = Get(holes, e);
        if (!n || n->data->branch != Data::Branch::Deived) continue;
        Link(n, cn);
        Link(cn, n);
    }
}

bool Topology::IsAvailableMoleRemove(NodeUnit* unit) {
    if (!unit) return false;
    Mole* ml = GetMole();
    if (ml && ml->digging_node && ml->digging_node->id == unit->id()) {
        Utils::Warning("IsAvailableMoleRemove : digging_node=" + Num(unit->id()));
        return false;
    }
    if (NodeUnit* here = MoleNode()) {
        const auto r = GetRoute(here->id(), unit->id());
        // An empty route does not refuse the removal; the decision then passes to the mole, and
        // without a mole the answer is yes.
        if (!r->nodes.empty() && std::find(r->nodes.begin(), r->nodes.end(), unit->id()) != r->nodes.end()) {
            Utils::Warning("IsAvailableMoleRemove : in Routes : " + Num(unit->id()));
            return false;
        }
    }
    return !ml || ml->IsAvailableRemoveNodeForce(unit);
}
