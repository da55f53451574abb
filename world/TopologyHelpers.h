#pragma once
// Small helpers shared by the tunnel world's source files.
#include <cstdio>
#include <string>

#include "core/Data.h"
#include "core/Utils.h"
#include "engine/Math.h"
#include "world/Node.h"

namespace {
using Type = Node::Type;

inline std::string Num(int v) { return std::to_string(v); }
inline std::string Num(size_t v) { return std::to_string(v); }

inline Utils::Vector3 V3(engine::Vec2 v) { return {v.x, v.y, 0.0f}; }

inline int TruncAngle(engine::Vec2 from, engine::Vec2 to) {
    return static_cast<int>(Utils::GetAngle(V3(from), V3(to)));
}

inline bool Marked(const Data::NodeData* r) { return r->branch != Data::Branch::None; }

inline std::string PosText(engine::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

// Min-heap order of the route search: cost, then place in the enumeration.
template <typename E>
bool HeapAfter(const E& a, const E& b) {
    return a.cost != b.cost ? a.cost > b.cost : a.order > b.order;
}
}  // namespace
