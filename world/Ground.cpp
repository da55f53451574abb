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
    default_pos = transform()->localPosition().xy();
    default_z = transform()->localEulerZ();
    default_local_rotate_z = contents_rotate_z;
    initialized = true;
}

bool Ground::CanFreeStop() { return can_free_stop && ChkCond(); }

bool Ground::ChkCond() { return Hindrance::ChkCond(cond); }

namespace {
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
    transform()->SetLocalPosition({p.x, p.y + EntranceOffsetY, p.z});
    transform()->SetLocalEulerZ(EntranceAngleZ);
    contents_rotate_z = 0.0f;
    can_free_stop = false;
    available_entrance = false;
    SetEntranceName();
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
