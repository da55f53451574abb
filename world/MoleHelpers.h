/*
 * Formats numbers and positions for log text, works out turning angles, sorts holes by type and
 * finds or shows engine objects. The functions keep no state, and those taking pointers accept
 * null. The unnamed namespace gives each including source file its own copy.
 */
#pragma once
// Small helpers shared by the mole's source files.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "world/Hole.h"
#include "world/MoleParts.h"

using PT = MoleParts::Type;
using MT = MoleParts::Motion::Type;

namespace {

inline std::string Num(int v) { return std::to_string(v); }
inline std::string PosText(engine::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

// The signed shortest difference from `from` to `to`, in (-180, 180].
inline float SignedDelta(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20. A half turn comes out as 180 in either direction.
    float d = std::fmod(to - from, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

inline engine::Vec3 V3(engine::Vec2 p) { return {p.x, p.y, 0.0f}; }

// Entrance nodes count here as well.
inline bool IsGroundOrIndoor(const Hole* h) { return h && (h->type == Node::Type::Ground || h->type == Node::Type::Indoor || h->type == Node::Type::Entrance); }
inline bool IsIndoor(const Hole* h) { return h && h->type == Node::Type::Indoor; }

inline engine::Object* FindNamed(engine::Object* root, const std::string& name) {
    if (!root) return nullptr;
    engine::Object* found = nullptr;
    root->Walk([&](engine::Object* o) {
        // Walk goes on after a match, so the check on found keeps the first one.
        if (!found && o->name == name) found = o;
    });
    return found;
}

inline void Show(engine::Object* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace
