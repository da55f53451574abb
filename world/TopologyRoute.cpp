/*
 * Finds the cheapest ways through the node graph and picks the node nearest to a point that passes
 * the edge, obstacle and branch tests. GetRoute answers from the `routes` cache and runs SetRoute
 * on a miss; the searches keep their scratch in each unit's `prepare`, so two must never overlap.
 * SelectNearestNode asks for one candidate at a time and, by its branch marks, either clears a
 * branch with CleanBranch, takes it as it is, or asks GetRoute whether the mole can reach it.
 * Refused candidates are skipped in the next round.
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
#include "town/Obstacles.h"
#include "world/Acorn.h"
#include "world/Elavator.h"
#include "world/Fish.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Indoor.h"
#include "world/Mole.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"
#include "world/NearestNode.h"
#include "world/Nest.h"
#include "world/Popup.h"
#include "world/Territory.h"
#include "world/TopologyHelpers.h"

// ---- Routes -----------------------------------------------------------------------------

std::shared_ptr<Route> Topology::GetRoute(int start, int end) {
    // SetRoute would return an empty route here, which SelectNearestNode reads as unreachable. So
    // the node itself is listed, and this route is not cached.
    if (start == end) {
        auto r = std::make_shared<Route>(start, end);
        r->nodes.push_back(start);
        return r;
    }
    std::shared_ptr<Route> r = routes.Find(start, end);
    if (!r) {
        r = SetRoute(start, end);
        // A failed search is cached as well, as an empty route, so the same question is not
        // searched again while the entry stays.
        routes.ChainOf(start, end).chain.push_back(r);
    }
    // The route is shared, not copied. Asking for it again rewinds the position for anyone still
    // holding it.
    r->index = 0;
    return r;
}

// Searches backwards from `end`, so each `prev` points one step closer to it and following `prev`
// from `start` gives walking order. The start is left out and the end comes last: in a chain
// 1-2-3, the route from 1 to 3 is {2, 3}. If either node is missing or no way exists, the route is
// empty.
std::shared_ptr<Route> Topology::SetRoute(int start, int end) {
    auto route = std::make_shared<Route>(start, end);
    // Fresh scratch; the order is the unit's place in the enumeration.
    route_units_.clear();
    int order = 0;
    for (auto& [id, unit] : nodes) {
        unit->prepare.Init();
        unit->prepare.order = order++;
    }
    NodeUnit* s = Get(start);
    NodeUnit* e = Get(end);
    if (!s || !e) return route;
    e->prepare.cost = 0.0f;
    // Lazy heap: an entry is live while its cost is its unit's cost and the
    // unit is not done. Pops come in (cost, order) order, the order in which a
    // pass over `nodes` keeping the first smallest cost would select.
    auto after = [](const HeapEntry& a, const HeapEntry& b) { return HeapAfter(a, b); };
    route_heap_.clear();
    route_heap_.push_back({0.0f, e->prepare.order, e});
    while (!route_heap_.empty()) {
        std::pop_heap(route_heap_.begin(), route_heap_.end(), after);
        HeapEntry top = route_heap_.back();
        route_heap_.pop_back();
        NodeUnit* sel = top.unit;
        // A cheaper way pushes a second entry instead of changing the first, so outdated entries
        // surface here and are dropped.
        if (sel->prepare.done || sel->prepare.cost != top.cost) continue;
        sel->prepare.done = true;
        // The start's way is final once it is selected: done nodes never change.
        if (sel == s) break;
        const bool sel_marked = Marked(sel->data);
        for (int nid : sel->data->edges) {
            NodeUnit* n = Get(nid);
            if (!n || n == sel) continue;
            const float a = sel->prepare.cost + 1.0f;
            // A negative cost means the unit has not been reached yet, so the first way found is
            // taken whatever it costs.
            if (n->prepare.cost < 0.0f || n->prepare.cost > a) {
                const float before = n->prepare.cost;
                n->prepare.prev = sel;
                n->prepare.cost = a;
                // A step between two marked nodes costs 1.5 instead of 1, but the comparison above
                // uses the plain step. From cost 2, `a` is 3 and a marked neighbour is stored at
                // 3.5. Costs are multiples of 0.5, so a stored cost above `a` is at least `a` +
                // 0.5 and the extra never raises it.
                if (sel_marked && Marked(n->data)) n->prepare.cost += 0.5f;
                // `prev` can change while the cost does not: a unit stored at 3.5 and met with `a`
                // = 3 across two marked nodes is 3.5 again. Its entry in the heap is still live,
                // so no second one is needed.
                if (n->prepare.cost != before) {
                    route_heap_.push_back({n->prepare.cost, n->prepare.order, n});
                    std::push_heap(route_heap_.begin(), route_heap_.end(), after);
                }
            }
        }
    }
    for (NodeUnit* u = s->prepare.prev; u; u = u->prepare.prev) route->nodes.push_back(u->id());
    return route;
}

// The same search without a heap: each round scans all nodes for the smallest open cost and runs
// until no reached node is open. The strict comparison keeps the first of equal costs, the tie
// rule SetRoute gets from `order`. A change to the step costs belongs in both.
std::shared_ptr<Route> Topology::SetRouteLinear(int start, int end) {
    auto route = std::make_shared<Route>(start, end);
    for (auto& [id, unit] : nodes) unit->prepare.Init();
    NodeUnit* s = Get(start);
    NodeUnit* e = Get(end);
    if (!s || !e) return route;
    e->prepare.cost = 0.0f;
    for (;;) {
        NodeUnit* sel = nullptr;
        for (auto& [id, unit] : nodes) {
            const Prepare& p = unit->prepare;
            if (p.done || p.cost < 0.0f) continue;
            if (!sel || p.cost < sel->prepare.cost) sel = unit.get();
        }
        if (!sel) break;
        sel->prepare.done = true;
        for (int nid : sel->data->edges) {
            NodeUnit* n = Get(nid);
            if (!n || n == sel) continue;
            const float a = sel->prepare.cost + 1.0f;
            if (n->prepare.cost < 0.0f || n->prepare.cost > a) {
                n->prepare.prev = sel;
                n->prepare.cost = a;
                if (Marked(sel->data) && Marked(n->data)) n->prepare.cost += 0.5f;
            }
        }
    }
    for (NodeUnit* u = s->prepare.prev; u; u = u->prepare.prev) route->nodes.push_back(u->id());
    return route;
}

Topology::NodeUnit* Topology::MoleNode() const {
    Mole* ml = GetMole();
    Hole* n = ml ? ml->node.get() : nullptr;
    return n ? Get(n->id) : nullptr;
}

const Topology::Dictionary& Topology::GetRandomNodes() const {
    Mole* ml = GetMole();
    Hole* n = ml ? ml->node.get() : nullptr;
    // A mole at an indoor node draws from the nodes of that area. In all other cases, including no
    // mole or an area out of range, the free stop nodes are used.
    if (n && n->type == Type::Indoor) {
        auto* indoor = dynamic_cast<Indoor*>(n);
        int a = indoor ? static_cast<int>(indoor->area) : -1;
        if (a >= 0 && a < Indoor::AreaCount) return indoors[static_cast<size_t>(a)];
    }
    return free_stop_nodes;
}

int Topology::GetRandomNodeId() const {
    const Dictionary& dict = GetRandomNodes();
    if (dict.empty()) return -1;
    engine::Vec2 here = GetMole() ? GetMole()->transform()->localPosition().xy() : engine::Vec2{};
    // Draws at random up to 100 times for a node less than 10 away that is no branch. -1 therefore
    // does not prove that no such node exists. Without a mole the distance is measured from the
    // origin.
    for (int i = 0; i < 100; ++i) {
        NodeUnit* u = Utils::Random(dict).get();
        if (engine::Vec2::Distance(here, u->data->pos) >= 10.0f) continue;
        // Where the unit has no live object, more than two edges in its record count as a branch.
        bool branch = u->node ? u->node->IsBranch() : u->data->edges.size() > 2;
        if (!branch) return u->id();
    }
    return -1;
}

Hole* Topology::GetOneBeforeNode(const Route& route) const {
    if (route.nodes.empty()) return nullptr;
    // Picks the last node but one: {4, 7, 9} gives 7. A route with a single node gives that node.
    size_t i = route.nodes.size() >= 2 ? route.nodes.size() - 2 : 0;
    return GetNode(route.nodes[i]);
}

// ---- Start nodes and collision tests ------------------------------------------------------

bool Topology::ChkAlone(const NodeUnit* unit) const {
    // True means the node can be used: it has an edge, or the mole is standing on it. Only an
    // edgeless node elsewhere, or null, gives false.
    if (!unit) return false;
    if (!unit->data->edges.empty()) return true;
    NodeUnit* here = MoleNode();
    return here && here->id() == unit->id();
}

// Looks for `target` within `hop` edges: 1 tests the direct neighbours, 2 their neighbours too.
// Visited nodes are not remembered, so only `hop` ends the recursion in a loop of tunnels, and the
// work grows quickly with it.
bool Topology::ExistEdge(int target, const NodeUnit* unit, int hop) const {
    if (!unit || hop <= 0) return false;
    for (int e : unit->data->edges) {
        if (e == target) return true;
        if (ExistEdge(target, Get(e), hop - 1)) return true;
    }
    return false;
}

// True means the line from the node to the target is free. On false, `collision_pos` belongs to
// the first obstacle hit in list order, which need not be the nearest; on true it is left
// untouched.
bool Topology::ChkCollision(const NodeUnit* unit, engine::Vec2 target_pos, engine::Vec2& collision_pos) const {
    if (!unit) return true;
    for (auto& h : obstacles) {
        Obstacles* o = h.get();
        if (!o) continue;
        engine::Vec2 p;
        if (o->IsCollision(unit->data->pos, target_pos, p)) {
            collision_pos = p;
            return false;
        }
    }
    return true;
}

// Returns the first node whose circle is hit by the line from `a` to `b`, or null. Nodes 10 or
// more from `a` are not tested, and `current` and nodes linked to it within two edges do not count
// as hits.
Hole* Topology::IsCollisionNode(engine::Vec2 a, engine::Vec2 b, int current) const {
    for (auto& [id, unit] : nodes) {
        Hole* obj = unit->node.get();
        if (!obj || id == current) continue;
        if (engine::Vec2::Distance(unit->data->pos, a) >= 10.0f) continue;
        if (!Utils::IsCollision(unit->circle, a, b)) continue;
        if (ExistEdge(current, unit.get(), 2)) continue;
        return obj;
    }
    return nullptr;
}

// True means the point is too close to some node. The mole's own node does not count, nor do
// `excluded_node` and the nodes up to two edges from it. `approach_hash` is a reused member, so it
// must be cleared first.
bool Topology::ChkApproach(engine::Vec2 pos, Hole* excluded_node) {
    approach_hash.clear();
    if (NodeUnit* here = MoleNode()) approach_hash.insert(here->id());
    if (excluded_node) {
        approach_hash.insert(excluded_node->id);
        for (auto& e : excluded_node->edges) {
            approach_hash.insert(e.id);
            if (NodeUnit* n = Get(e.id)) {
                for (int e2 : n->data->edges) approach_hash.insert(e2);
            } else if (Hole* obj = e.node.get()) {
                // A neighbour without a unit in the graph still has edges on its live object, so
                // the second step is read from there.
                for (auto& e2 : obj->edges) approach_hash.insert(e2.id);
            }
        }
    }
    for (auto& [id, unit] : nodes) {
        if (approach_hash.count(id)) continue;
        float d = engine::Vec2::Distance(unit->data->pos, pos);
        if (d < HoleSafeDis) {
            Utils::Warning("近すぎ :" + std::to_string(d) + " " + PosText(pos) + " " + Num(id) + " " +
                           Num(excluded_node ? excluded_node->id : -1));
            return true;
        }
    }
    return false;
}

// Returns the id of the chosen node or -1. Choosing can change the graph, since accepting a node
// of a branch may remove the rest of that branch.
int Topology::SelectNearestNode(engine::Vec2 pos, bool ignore_obstacles) {
    Mole* ml = GetMole();
    const Explore::Purpose purpose = ml ? ml->explore.purpose : Explore::Purpose::None;
    const bool exploring = ml && ml->mode == Mole::Mode::Exploring && purpose != Explore::Purpose::GoUnderground &&
                           purpose != Explore::Purpose::GoGround;
    std::vector<int> skip;
    // The counter runs 4, 3, 2, 1, 0, -1, so the search gives up after six refused candidates. It
    // ends sooner when Find has none left.
    for (int counter = 4;; --counter) {
        auto accept = [&](int id, const NodeUnit& unit, float) {
            const Data::NodeData* r = unit.data;
            if (r->type != static_cast<int>(Type::Passage)) return false;
            if (std::find(skip.begin(), skip.end(), id) != skip.end()) return false;
            if (unit.node && GetEdgeNode(unit.node.get(), Type::MolehillConnect)) return false;
            if (area_data && Hole::HasSpecificEdge(*area_data, *r)) return false;
            if (!ChkAlone(&unit)) return false;
            engine::Vec2 cp;
            if (!ignore_obstacles && !ChkCollision(&unit, pos, cp)) return false;
            // While exploring, the stretch from 1.0 to 2.5 units out of the node towards `pos`
            // must not run into another node. The angle loses its fraction, so 44.9 is used as 44.
            if (exploring) {
                float a = static_cast<float>(TruncAngle(r->pos, pos));
                engine::Vec2 p1 = Utils::GetTargetPos(V3(r->pos), 1.0f, a);
                engine::Vec2 p2 = Utils::GetTargetPos(V3(r->pos), 2.5f, a);
                if (IsCollisionNode(p1, p2, id)) return false;
            }
            return true;
        };
        // Going up, any later candidate beats a best at or above the margin line.
        auto displace = [purpose](const NodeUnit* best) {
            return purpose == Explore::Purpose::GoGround && best->data->pos.y >= Hole::Margin;
        };
        NodeUnit* best = nearest_node::Find(nodes, pos, accept, displace);
        if (!best) return -1;
        const Data::NodeData* r = best->data;
        Utils::Log("SelectNearestNode : " + Num(r->id) + ", cardinal=" + Num(r->cardinal_node));
        bool accepted;
        // The order matters: a junction, which is its own cardinal node and has at least three
        // edges, is handled before the marks are looked at. It keeps its Original side and loses
        // the Deived one, while a nearest Deived node loses the junction and the Original side.
        if (r->cardinal_node == r->id && r->edges.size() >= 3) {
            accepted = CleanBranch(best, r->id);
        } else if (r->branch == Data::Branch::Deived) {
            accepted = CleanBranch(best);
        } else if (r->branch == Data::Branch::Original) {
            accepted = true;
        } else {
            NodeUnit* here = MoleNode();
            // An unmarked node must be reachable from the mole. The mole's own node passes too,
            // because GetRoute lists it for equal ends.
            accepted = here && !GetRoute(here->id(), r->id)->nodes.empty();
        }
        if (accepted) return r->id;
        skip.push_back(r->id);
        Utils::Warning("Skip : " + Num(r->id) + ", count=" + Num(counter));
        if (counter <= -1) return -1;
    }
}

int Topology::SelectNearestNodeIndoor(engine::Vec2 pos, float target_dis) const {
    // Takes the nearest node that is not indoor and lies no farther than `target_dis`. A best at
    // or above the margin line gives way to a later candidate here whatever the mole's purpose is.
    NodeUnit* best = nearest_node::Find(
        nodes, pos,
        [target_dis](int, const NodeUnit& unit, float d) { return unit.type() != Type::Indoor && d <= target_dis; },
        [](const NodeUnit* b) { return b->data->pos.y >= Hole::Margin; });
    return best ? best->id() : -1;
}

// Clears the Deived side of a junction. With junction 5, Original nodes 4 and 6, and Deived node 7
// leading on to unmarked 8, nodes 8 and 7 are removed and 4 and 6 lose their marks.
bool Topology::CleanBranch(NodeUnit* nearest_node, int cardinal_node) {
    Utils::Warning("CleanBranch : " + Num(nearest_node->id()) + ", cardinal=" + Num(cardinal_node));
    NodeUnit* deived = nullptr;
    std::vector<NodeUnit*> originals;
    for (auto& [id, unit] : nodes) {
        if (unit->data->cardinal_node != cardinal_node) continue;
        if (unit->data->branch == Data::Branch::Deived) deived = unit.get();
        else if (unit->data->branch == Data::Branch::Original) originals.push_back(unit.get());
    }
    std::vector<Unit> remove;
    if (deived) {
        for (int e : deived->data->edges) {
            NodeUnit* m = Get(e);
            if (!m || m == nearest_node || m->data->branch == Data::Branch::Original) continue;
            // Every node is checked before the first is removed, so a refusal leaves the graph as
            // it was. Removing inside this loop would break that.
            if (!IsAvailableMoleRemove(m)) return false;
            remove.push_back(Share(m));
        }
        if (!IsAvailableMoleRemove(deived)) return false;
        remove.push_back(Share(deived));
    }
    // `remove` holds shared units, so they outlive their removal from the graph during this loop.
    for (const Unit& u : remove) RemoveHole(u.get(), false);
    for (NodeUnit* o : originals)
        if (!o->gone) WriteMarks(o, Data::Branch::None, -1, nullptr);
    // Cached routes may still lead through the removed nodes.
    ClearRoute();
    return true;
}

// The opposite case: the nearest node is on the Deived side and stays, while the junction and its
// Original nodes go. As above, all checks come before any change.
bool Topology::CleanBranch(NodeUnit* nearest_node) {
    NodeUnit* c = Get(nearest_node->data->cardinal_node);
    if (!c) {
        // The junction is gone already: only the marks are left to clear.
        Utils::Warning("CleanBranch(deived) : " + Num(nearest_node->id()) + ", cardinal missing");
        WriteMarks(nearest_node, Data::Branch::None, -1, nullptr);
        return true;
    }
    Utils::Warning("CleanBranch(deived) : " + Num(nearest_node->id()) + ", cardinal=" + Num(c->id()));
    if (!IsAvailableMoleRemove(c)) return false;
    std::vector<Unit> remove{Share(c)};
    for (auto& [id, unit] : nodes) {
        if (unit->data->cardinal_node != c->id() || unit->data->branch != Data::Branch::Original) continue;
        if (!IsAvailableMoleRemove(unit.get())) return false;
        remove.push_back(unit);
    }
    // Walks a copy, because RemoveEdge may change the list of edges being read.
    const std::vector<int> edges = nearest_node->data->edges;
    for (int e : edges) {
        const bool listed = std::any_of(remove.begin(), remove.end(), [e](const Unit& u) { return u && u->id() == e; });
        if (!listed) continue;
        if (Hole* n = nearest_node->node.get()) n->RemoveEdge(e);
    }
    WriteMarks(nearest_node, Data::Branch::None, -1, nullptr);
    for (const Unit& u : remove) {
        // An earlier removal may already have taken this unit out of the graph. The marks are
        // cleared before RemoveHole, so it sees an unmarked node.
        if (!u || u->gone) continue;
        u->data->cardinal_node = -1;
        u->data->branch = Data::Branch::None;
        RemoveHole(u.get(), false);
    }
    return true;
}
