/*
 * Keeps a tunnel node's links, its bonus and acorn slots, and the copy of its state that goes into
 * a stored record. Init turns scene links into id-keyed edges and makes sure the shared bonus pool
 * exists, so it has to run before AddBonus can give anything. Edges are one-sided here: adding or
 * removing one changes this node and leaves the neighbour's list alone.
 */
#include "world/Node.h"

#include "core/Utils.h"
#include "world/Acorn.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "world/Hole.h"
#include "world/Topology.h"

namespace {
constexpr const char* kTypeNames[] = {"Passage", "Ground", "Entrance", "Molehill", "MolehillConnect", "Indoor"};
static_assert(std::size(kTypeNames) == Node::TypeCount);

// Cuts toward zero, so 45.9 gives 45 and -45.9 gives -45. Infinity and NaN give 0, since
// converting them to int is undefined.
int Trunc(float v) { return std::isfinite(v) ? static_cast<int>(v) : 0; }
}  // namespace

const char* Node::TypeName(Type t) {
    int i = static_cast<int>(t);
    return i >= 0 && i < TypeCount ? kTypeNames[i] : "None";
}

bool Node::IsDugType(Type t) { return t == Type::Passage || t == Type::Molehill || t == Type::MolehillConnect; }

void Node::Fields(engine::FieldVisitor& v) {
    v("id", id);
    v("node_type", type);  // "type" names the component in content
    v("edges", scene_edges);
    v("can_free_stop", can_free_stop);
    v("contents_rotate_z", contents_rotate_z);
}

Pool* Node::pool_bonus = nullptr;

void Node::Init(Data* d, Topology* t) {
    data = d;
    topology = t;
    InitEdge();
    // One function-local pool serves all nodes; a pool already set in pool_bonus is kept.
    static Pool shared_bonus_pool;
    if (!pool_bonus) pool_bonus = &shared_bonus_pool;
    acorn = nullptr;
}

// Returns null without changing anything when the slot is taken or no pool exists yet, so a
// non-null result means a new bonus was placed and counted.
Bonus* Node::AddBonus() {
    if (bonus || !pool_bonus) return nullptr;
    engine::Object* self = gameObject();
    Bonus* b = static_cast<Bonus*>(
        pool_bonus->Use([self]() -> Pool::Object { return Bonus::Create(self); }));
    if (!b) return nullptr;
    engine::Object* o = b->gameObject();
    o->name = "bonus";
    int n = static_cast<int>(Bonus::candicates.size());
    b->Init(Bonus::candicates[Utils::Random(0, n)]);
    o->SetParent(self);
    o->SetLocalPosition({0, 0, o->localPosition().z});
    o->SetLocalEulerZ(0);
    bonus = b;
    // Paired with the decrement in DestoryBonus; both are skipped when the node has no data.
    if (data) ++data->status.bonus_count;
    return b;
}

void Node::DestoryBonus() {
    Bonus* b = bonus.get();
    if (!b) return;
    // The object leaves the node before it goes back to the pool, so it no longer shares the
    // node's fate.
    b->gameObject()->SetParent(Pool::GetHolder());
    b->gameObject()->SetActive(false);
    if (data) --data->status.bonus_count;
    if (pool_bonus) pool_bonus->Release(b);
    bonus = nullptr;
}

Bonus* Node::GetBonus() const { return bonus.get(); }
void Node::AddAcorn(Acorn* a) { acorn = a; }
void Node::UnsetAcorn() { acorn = nullptr; }
bool Node::ExistAcorn() const { return static_cast<bool>(acorn); }

void Node::DestoryAcorn() {
    if (!acorn) return;
    Acorn::Dispose(acorn.get());
    acorn = nullptr;
}

void Node::Clear() {
    stable = false;
    type = Type::None;
    id = -1;
    state = State::Stable;
    // Neighbours keep their own edges to this node; this empties only its own side.
    edges.clear();
    scene_edges.clear();
    contents_rotate_z = 0.0f;
    cardinal_node = -1;
    can_free_stop = true;
    branch = Data::Branch::None;
    if (short_node) engine::World::Destroy(short_node.get());
    short_node = nullptr;
}

void Node::SetType(Type t) { type = t; }

void Node::SetEnabled(bool on) { enabled = on; }

engine::Vec2 Node::MPos() { return transform()->localPosition().xy(); }

bool Node::CanFreeStop() { return can_free_stop; }

bool Node::ChkCond() { return true; }

// One edge per id: adding a node whose id is already listed just refreshes the object handle,
// which also fills in an edge known only by id.
void Node::AddEdge(Hole* n) {
    if (!n) return;
    for (auto& e : edges) {
        if (e.id == n->id) {
            e.node = n;
            return;
        }
    }
    edges.push_back({n->id, engine::Handle<Hole>(n)});
}

void Node::RemoveEdge(int node_id) {
    auto it = std::find_if(edges.begin(), edges.end(), [node_id](const Edge& e) { return e.id == node_id; });
    if (it != edges.end()) edges.erase(it);
}

bool Node::ExistEdge(int node_id) const {
    return std::any_of(edges.begin(), edges.end(), [node_id](const Edge& e) { return e.id == node_id; });
}

void Node::InitEdge() {
    // Scene links are consumed once and the list emptied, so a later Init does not add them again.
    for (auto& h : scene_edges)
        if (Hole* n = h.get()) AddEdge(n);
    scene_edges.clear();
    // Ids are then read again from the live neighbours, as one may have changed since the link was
    // made. An edge without an object keeps its stored id.
    for (auto& e : edges)
        if (Hole* n = e.node.get()) e.id = n->id;
}

// Gives -1 when either node is null.
int Node::Angle(Node* a, Node* b) {
    if (!a || !b) return -1;
    engine::Vec2 pa = a->MPos(), pb = b->MPos();
    return Trunc(Utils::GetAngle({pa.x, pa.y, 0.0f}, {pb.x, pb.y, 0.0f}));
}

void Node::CopyTo(Data::NodeData& record) const {
    record.id = id;
    record.type = static_cast<int>(type);
    engine::Vec3 p = transform()->localPosition();
    record.pos = {Utils::Ceil3rd(p.x), Utils::Ceil3rd(p.y)};
    record.can_free_stop = can_free_stop;
    record.angle = Trunc(transform()->localEulerZ());
    record.branch = branch;
    record.cardinal_node = cardinal_node;
    record.stable = stable;
    // The record's old neighbour list is replaced, not extended, so a record can be refilled any
    // number of times.
    record.edges.clear();
    record.edges.reserve(edges.size());
    for (const auto& e : edges) record.edges.push_back(e.id);
}
