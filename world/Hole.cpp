#include "world/Hole.h"

#include "core/Manager.h"
#include "engine/Content.h"

void Hole::SetType(Type t) { type = t; }

engine::Vec2 Hole::MPos() {
    if (state == State::Digging) return GetTargetPos();
    return transform()->localPosition().xy();
}

engine::Vec2 Hole::GetTargetPos() {
    engine::Object* parent = transform()->parent();
    engine::Vec3 world = parent ? parent->TransformPoint({target_pos.x, target_pos.y, 0.0f})
                                : engine::Vec3{target_pos.x, target_pos.y, 0.0f};
    return Manager::ConvLocalPos(world.xy());
}

void Hole::SetVisibility(bool on) {
    for (const char* name : {"line", "bg", "mask"})
        if (engine::Object* child = transform()->Find(name)) child->SetActive(on);
}

bool Hole::HasSpecificEdge(const Data::Area& area_data, const Data::NodeData& record) {
    for (int e : record.edges) {
        auto it = area_data.nodes.find(e);
        if (it == area_data.nodes.end()) continue;
        auto t = static_cast<Type>(it->second.type);
        if (t != Type::Passage && t != Type::Indoor) return true;
    }
    return false;
}

MOLE_COMPONENT(Hole);
