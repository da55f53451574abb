/*
 * Runs a surface node: its leaves, and its change into a tunnel entrance and back. Leaves exist
 * twice, as records kept by the topology and as objects that Show builds from them and Hide
 * removes. SetEntrance and Demotion change the live node first and then copy it into its record.
 * Demotion restores what Init remembered, so Init must have run before.
 */
#include "world/Ground.h"

#include "core/Utils.h"
#include "engine/Content.h"
#include "world/Molehill.h"
#include "world/Topology.h"

void Ground::Fields(engine::FieldVisitor& v) {
    Hole::Fields(v);
    v("available_entrance", available_entrance);
    v("non_leaves", non_leaves);
    v("cond", cond);
    v("release_map_hindrance", release_map_hindrance);
}

void Ground::Init(Data* d, Topology* t) {
    Node::Init(d, t);
    // The scene's pose, kept for Demotion; taken before SetEntrance can move the node.
    default_pos = transform()->localPosition().xy();
    default_z = transform()->localEulerZ();
    default_local_rotate_z = contents_rotate_z;
    leaves.clear();
    // The leaf roll happens once per object, so a repeated Init adds no second leaf record.
    if (!initialized) {
        if (t && CanCreateLeaf() && Utils::ProbabilityOf(40)) {
            Leaf::Meta meta = Leaf::CreateMeta(Leaf::Location::Ground);
            meta.node_id = id;
            t->AddLeafMeta(meta);
        }
        initialized = true;
    }
}

// Judges by the area's records, not by live nodes: an entrance or a direct neighbour of one gets
// no leaf. A node without a record passes without the roll at the end.
bool Ground::CanCreateLeaf() {
    if (non_leaves) return false;
    Topology* t = topology.get();
    if (!data || !t) return false;
    const int a = static_cast<int>(t->area);
    if (a < 0 || a >= static_cast<int>(data->areas.size())) return false;
    const auto& table = data->areas[static_cast<size_t>(a)].nodes;
    auto it = table.find(id);
    if (it == table.end()) return true;
    const int entrance = static_cast<int>(Type::Entrance);
    if (it->second.type == entrance) return false;
    for (int e : it->second.edges) {
        auto n = table.find(e);
        if (n != table.end() && n->second.type == entrance) return false;
    }
    return Utils::ProbabilityOf(60);
}

void Ground::Enter(Mole*) {
    for (auto& l : leaves)
        if (l) l->SetMove();
}

void Ground::Show() {
    Topology* t = topology.get();
    if (!t) return;
    for (const Leaf::Meta& meta : t->GetLeafMeta(id))
        if (Leaf* l = Leaf::Create(meta, gameObject())) leaves.emplace_back(l);
}

void Ground::Hide() { RemoveLeaves(); }

// Removes the objects alone; the records stay, so the next Show brings the leaves back.
void Ground::RemoveLeaves() {
    for (auto& l : leaves)
        if (l) l->Destory();
    leaves.clear();
}

void Ground::RemoveNearEntranceLeaves() {
    RemoveLeaves();
    Topology* t = topology.get();
    if (!t) return;
    // Without its records a leaf cannot return at the next Show.
    t->RemoveLeafMeta(id);
    for (const Edge& e : edges) {
        t->RemoveLeafMeta(e.id);
        // Records go for every neighbour, but objects only for those that are plain ground nodes.
        if (auto* g = dynamic_cast<Ground*>(t->GetNode(e.id)); g && g->type == Type::Ground) g->RemoveLeaves();
    }
}

bool Ground::CanFreeStop() { return can_free_stop && ChkCond(); }

bool Ground::ChkCond() { return Hindrance::ChkCond(cond); }

namespace {
// "node_12_ground" gives "node_12", so the suffix can be swapped again and again without the name
// growing. A name with two parts comes back whole.
std::string FirstTwoParts(const std::string& name) {
    size_t a = name.find('_');
    if (a == std::string::npos) return name + "_";
    size_t b = name.find('_', a + 1);
    return name.substr(0, b);
}
}  // namespace

void Ground::SetEntranceName() { gameObject()->name = FirstTwoParts(gameObject()->name) + "_entrance"; }

void Ground::SetGroundName() { gameObject()->name = FirstTwoParts(gameObject()->name) + "_ground"; }

Data::NodeData* Ground::Record() const {
    Topology* t = topology.get();
    Topology::NodeUnit* u = t ? t->Get(id) : nullptr;
    return u ? u->data : nullptr;
}

void Ground::SetEntrance() {
    type = Type::Entrance;
    const engine::Vec3 p = transform()->localPosition();
    // The drop counts from the current position, so the node must stand at default_pos when this
    // runs.
    transform()->SetLocalPosition({p.x, p.y + EntranceOffsetY, p.z});
    transform()->SetLocalEulerZ(EntranceAngleZ);
    contents_rotate_z = 0.0f;
    can_free_stop = false;
    available_entrance = false;
    RemoveNearEntranceLeaves();
    SetEntranceName();
    // Copied last, so the record takes the new type, pose and flags together.
    if (Data::NodeData* r = Record()) CopyTo(*r);
}

void Ground::Demotion() {
    type = Type::Ground;
    const float z = transform()->localPosition().z;
    transform()->SetLocalPosition({default_pos.x, default_pos.y, z});
    transform()->SetLocalEulerZ(default_z);
    can_free_stop = true;
    contents_rotate_z = default_local_rotate_z;
    available_entrance = true;
    SetGroundName();
    if (Data::NodeData* r = Record()) CopyTo(*r);
    molehill = nullptr;
}

MOLE_COMPONENT(Ground);
