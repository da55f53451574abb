/*
 * Digs a tunnel piece from a start to a target and decides where the next one may go.
 * GetDiggingMeta plans it: CalcDelta limits the turn towards the goal and CorrectDelta bends it
 * round whatever blocks the way. SetDigging starts the hole from that plan, Digging moves and
 * turns it as the mole advances, and OnCompleted fixes its final pose, links it to the previous
 * node and adds it to the topology. Positions are in the topology's local space and angles in
 * degrees.
 */
#include "world/Hole.h"

#include <cmath>
#include <sstream>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "world/Mole.h"
#include "world/Topology.h"

namespace {
Utils::Vector3 V3(engine::Vec2 v) { return {v.x, v.y, 0.0f}; }

// Into (-180, 180].
float Signed(float d) {
    // 270 becomes -90 and -190 becomes 170. The clamp catches rounding at the ends of the range.
    d -= 360.0f * std::floor(d / 360.0f);
    d = std::clamp(d, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

engine::Vec2 Ahead(engine::Vec2 from, float dis, int angle) {
    return Utils::GetTargetPos(V3(from), dis, static_cast<float>(angle));
}

// Falls back to the origin without a mole; the result feeds GetDeltaLimit, which looks at y alone.
engine::Vec2 MolePos(Topology* t) {
    Mole* ml = t ? t->mole.get() : nullptr;
    return ml ? t->LocalPos(ml) : engine::Vec2{};
}
}  // namespace

void Hole::SetDigging(const Meta& meta, Hole* prev, Topology* t) {
    Data* d = DataHolder::Get();
    start_pos = meta.start_pos;
    Utils::SetPosition(transform(), start_pos);
    if (prev) transform()->SetLocalEulerZ(prev->transform()->localEulerZ());
    start_angle = meta.start_angle;
    target_pos = meta.target_pos;
    target_angle = meta.target_angle;
    Init(d, t);
    state = State::Digging;
}

void Hole::SetDigging(engine::Vec2 start, engine::Vec2 target, int angle, int target_angle_, Topology* t) {
    Data* d = DataHolder::Get();
    start_pos = start;
    Utils::SetPosition(transform(), start_pos);
    const float delta = Signed(static_cast<float>(target_angle_ - angle));
    // A half turn has no shorter way round, so the hole starts at its target angle and does not
    // spin while being dug: 90 to 270 starts at 270.
    start_angle = delta == 180.0f ? target_angle_ : angle;
    transform()->SetLocalEulerZ(static_cast<float>(start_angle));
    target_pos = target;
    target_angle = target_angle_;
    Init(d, t);
    state = State::Digging;
}

void Hole::Digging(engine::Vec2 pos) {
    Utils::SetPosition(transform(), pos);
    const float remaining = engine::Vec2::Distance(transform()->localPosition().xy(), target_pos);
    const float whole = engine::Vec2::Distance(start_pos, target_pos);
    // Shakes the angle by up to 0.3 of the remaining way, so the wobble fades out towards the
    // target. With 2 of 4 units left, d lies between 0.5 and 0.65 and 35 to 50 percent of the turn
    // is done.
    const float r = Utils::Random(0.0f, 0.3f * remaining);
    // A hole of zero length takes the target angle at once and avoids the division.
    const float d = whole > 0.0f ? std::clamp((remaining + r) / whole, 0.0f, 1.0f) : 0.0f;
    // Along the shorter way round from the start angle to the target angle.
    const float from = static_cast<float>(start_angle);
    const float turn = Signed(static_cast<float>(target_angle) - from);
    transform()->SetLocalEulerZ(from + turn * (1.0f - d));
}

void Hole::OnCompleted(Hole* prev, bool free_stop_node) {
    state = State::Stable;
    Topology* t = topology.get();
    // Edges are made in both directions, and not for a branch node or across two different
    // topologies.
    if (branch == Data::Branch::None && prev && (!t || !prev->topology || prev->topology.get() == t)) {
        AddEdge(prev);
        prev->AddEdge(this);
    }
    InitEdge();
    // Snaps to the exact target, as Digging leaves the last position given to it.
    Utils::SetPosition(transform(), target_pos);
    transform()->SetLocalEulerZ(static_cast<float>(target_angle));
    SetEnabled(true);
    can_free_stop = free_stop_node;
    // Added last, when edges, pose and free_stop are final.
    if (t) t->AddHole(this);
}

void Hole::SetShortNode() {
    if (short_node) return;
    engine::Object* obj = Utils::Load("Prefab/hole_short", transform());
    if (!obj) return;
    obj->name = "short_node";
    short_node = obj;
    // The short picture has a direction. With the hole at 10 degrees and the dig running at 200,
    // the difference is -170, so the picture is turned round.
    const float a = Signed(Utils::GetAngle(V3(start_pos), V3(target_pos)) - transform()->localEulerZ());
    if (std::fabs(a) > 90.0f) obj->SetLocalEulerZ(180.0f);
    // Hides the normal picture only after the prefab has loaded; on failure the hole keeps its
    // usual look.
    SetVisibility(false);
}

void Hole::RemoveShortNode() {
    if (!short_node) return;
    engine::World::Destroy(short_node.get());
    short_node = nullptr;
    SetVisibility(true);
}

// ---- Dig steering ---------------------------------------------------------------------

bool Hole::ChkPurpose(Explore::Purpose p) {
    return p == Explore::Purpose::GoUnderground || p == Explore::Purpose::GoGround ||
           p == Explore::Purpose::EnterIndoor;
}

int Hole::GetDeltaLimit(engine::Vec2 pos) { return pos.y >= Margin ? DeltaShallowLimit : DeltaLimit; }

// per is the share of the old angle that is kept; GetDiggingMeta passes 0, the full turn to the
// goal. From 350 to 10 the difference of -340 wraps to 20, which is then cut to the limit.
int Hole::CalcDelta(int prev, int goal, float per, engine::Vec2 mole_pos) {
    per = std::min(per, 1.0f);
    const float m = static_cast<float>(prev) * per + (1.0f - per) * static_cast<float>(goal);
    float d = m - static_cast<float>(prev);
    d -= 360.0f * std::floor(d / 360.0f);
    d = std::clamp(d, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    const int limit = GetDeltaLimit(mole_pos);
    return std::clamp(static_cast<int>(d), -limit, limit);
}

// Probes a short segment ahead of the start and shifts the turn by CorrectValue until the segment
// is free. Returns true with the usable turn in corrected, or false when the turn reaches the
// limit or the probes run out.
bool Hole::CorrectDelta(engine::Vec2 start, int prev, int turn, Hole* prev_node, engine::Vec2 dst, Topology* t,
                        int& corrected) {
    corrected = turn;
    Mole* ml = t ? t->mole.get() : nullptr;
    const float L = engine::Vec2::Distance(start, dst);
    const int limit = GetDeltaLimit(MolePos(t));
    int h = prev + corrected;
    const engine::Vec2 f = Ahead(start, 1.0f, h);
    engine::Vec2 from = f;
    float near_len = 1.0f, far_len = 1.5f;
    for (int probes = 0;; ++probes) {
        // Probe lengths are capped at L, so nothing beyond the goal's distance counts as in the
        // way.
        const engine::Vec2 a = Ahead(from, std::min(near_len, L), h);
        const engine::Vec2 b = Ahead(from, std::min(far_len, L), h);
        Hole* hit = t ? t->IsCollisionNode(a, b, prev_node ? prev_node->id : -1) : nullptr;
        engine::Vec2 obstacle_pos;
        const bool obstacle = ml && ml->ChkObstacles(a, b, obstacle_pos);
        const bool blocked = a.y > Margin || b.y > Margin || hit;
        // Ends the loop when corrections swing back and forth between two obstacles or, near the
        // surface, where no angle limit applies.
        if (probes >= 50) {
            std::ostringstream os;
            os << "Counter over: " << start.x << " " << start.y << " " << L << " " << prev << " " << turn << " "
               << (prev_node ? prev_node->gameObject()->name : std::string("null")) << " " << dst.x << " " << dst.y
               << ", collision_node=" << (hit ? hit->id : -1) << ", " << corrected
               << " collided_obstacles=" << (obstacle ? "true" : "false");
            Utils::Warning(os.str());
            corrected = -1;
            return false;
        }
        if (!blocked && !obstacle) return true;
        if (hit || obstacle) {
            const engine::Vec2 A = hit ? hit->MPos() : obstacle_pos;
            // Turns away from the side of the line to the goal on which the obstacle lies. A node
            // or obstacle is dealt with before the surface.
            if (Utils::WhichSegmentExists(f, dst, A) == Utils::Segment::L) {
                corrected -= CorrectValue;
                if (corrected <= -limit) return false;
            } else {
                corrected += CorrectValue;
                if (corrected >= limit) return false;
            }
        } else if (f.x < dst.x) {
            corrected -= CorrectValue;
        } else if (f.x > dst.x) {
            corrected += CorrectValue;
        }
        h = prev + corrected;
        // Later probes start half a unit past the fixed point f and reach up to 5 ahead, so a
        // corrected heading must be clear for longer than the first one.
        from = Ahead(f, 0.5f, h);
        near_len = 1.0f;
        far_len = 5.0f;
    }
}

// Plans the next hole. On false the meta may be partly filled and must not be used.
bool Hole::GetDiggingMeta(Hole* prev_node, int prev_angle, const Explore& explore, Topology* t, Meta& meta) {
    if (!prev_node) return false;
    meta.start_pos = t ? t->LocalPos(prev_node->transform()) : prev_node->MPos();
    meta.start_angle = prev_angle;
    const engine::Vec2 g = explore.Next(meta.start_pos);
    const int a = static_cast<int>(Utils::GetAngle(V3(meta.start_pos), V3(g)));
    const int turn = CalcDelta(prev_angle, a, 0.0f, MolePos(t));
    int corrected = turn;
    const bool steered = !ChkPurpose(explore.purpose);
    if (steered && !CorrectDelta(meta.start_pos, prev_angle, turn, prev_node, explore.destination, t, corrected)) {
        Utils::Warning("GetDiggingMeta : Error! delta=" + std::to_string(corrected));
        return false;
    }
    const int heading = prev_angle + corrected;
    meta.target_pos = Ahead(meta.start_pos, NodeDistance, heading);
    if (steered) {
        // A steep upward heading must not end at or above Margin; flatter ones, up to 10 or from
        // 170 degrees, may.
        if (heading >= 11 && heading <= 169 && meta.target_pos.y >= Margin) return false;
        if (t && t->ChkApproach(meta.target_pos, prev_node)) return false;
    }
    // The hole turns on by half the correction, so the tunnel bends smoothly: from 90 with a
    // correction of 20 it heads for 110 and ends at 120.
    meta.target_angle = heading + corrected / 2;
    return true;
}

void Hole::SetType(Type t) { type = t; }

engine::Vec2 Hole::MPos() {
    // A hole still being dug counts as lying at its target, so steering avoids the place where it
    // will end.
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
        // Edges to nodes without a record in the area are passed over.
        auto it = area_data.nodes.find(e);
        if (it == area_data.nodes.end()) continue;
        auto t = static_cast<Type>(it->second.type);
        if (t != Type::Passage && t != Type::Indoor) return true;
    }
    return false;
}

MOLE_COMPONENT(Hole);
