#include "world/Ground.h"

#include "engine/Content.h"
#include "world/Molehill.h"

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

void Ground::Demotion() {
    type = Type::Ground;
    const float z = transform()->localPosition().z;
    transform()->SetLocalPosition({default_pos.x, default_pos.y, z});
    transform()->SetLocalEulerZ(default_z);
    can_free_stop = true;
    contents_rotate_z = default_local_rotate_z;
    available_entrance = true;
    SetGroundName();
    molehill = nullptr;
}

MOLE_COMPONENT(Ground);
