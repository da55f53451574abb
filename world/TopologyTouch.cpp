/*
 * Turns taps on the map into targets for the mole. OnTouch keeps the time and screen position of a
 * press, and the ground and underground handlers go on only when ChkTouch accepts their event
 * against those two values. The DoTouch methods then work in local coordinates, ask the search
 * helpers for a node, an item, an entrance spot or a blocking obstacle, and pass the result to one
 * of the mole's Target calls. A tap made while the mole turns is stored on the mole and later
 * re-enters the same DoTouch method. The last methods link indoor nodes to passages and open
 * molehills.
 */
#include "core/TouchEvent.h"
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
#include "media/SoundManager.h"
#include "town/Obstacles.h"
#include "ui/ErrorMsg.h"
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

// Without a main camera the raw position is kept. ChkTouch falls back in the same way, so both
// ends of its distance lie in one space.
void Topology::OnTouch(TouchEvent* touch) {
    touch_time = engine::Clock::NowTicks();
    if (engine::Camera* cam = engine::Camera::main()) touch_pos = cam->WorldToScreenPoint(V3(touch->param.pos));
    else touch_pos = touch->param.pos;
}

// Accepts an event as a tap only while the mole is running, within TouchTime of the stored press,
// outside ui_mode and less than TouchDis from the press. The distance is measured on screen, so
// the allowance does not change with the camera's zoom.
bool Topology::ChkTouch(engine::Vec2 world_pos) {
    Mole* ml = GetMole();
    if (!ml || !ml->running) return false;
    if (Utils::IsPassedTime(touch_time, TouchTime)) return false;
    if (m && m->ui_mode) return false;
    engine::Vec2 screen = world_pos;
    if (engine::Camera* cam = engine::Camera::main()) screen = cam->WorldToScreenPoint(V3(world_pos));
    // Pixels come back through world space: two decimals are all they keep.
    return Utils::Ceil3rd(engine::Vec2::Distance(screen, touch_pos)) < TouchDis;
}

void Topology::OnTouchGround(TouchEvent* touch) {
    if (ChkTouch(touch->param.pos)) DoTouchGround(touch->param.pos);
}

void Topology::OnTouchUnderground(TouchEvent* touch) {
    Mole* ml = GetMole();
    if (!ChkTouch(touch->param.pos) || !ml) return;
    // During these two modes the tap is dropped, not stored for later.
    if (ml->mode == Mole::Mode::EnterIndoor || ml->mode == Mole::Mode::ExitIndoor) return;
    DoTouchUnderground(touch->param.pos);
}

namespace {
// A tap during a turn waits for the turn's end; a later one replaces it.
bool HoldTap(Mole* ml, Topology* t, engine::Vec2 world_pos, engine::Vec2 marker, bool ground) {
    // False tells the caller to handle the tap at once: the mole is not turning, or it is digging
    // or preparing a molehill.
    if (ml->rotate == Mole::Rotate::None || ml->state == Mole::State::Digging || ml->prepare_molehill) return false;
    engine::Handle<Topology> self(t);
    // The callback holds a handle, so it does nothing if the topology is gone when it runs. It
    // keeps the world position because the DoTouch methods convert to local themselves; passing
    // the marker would convert twice.
    ml->reserved_touch_cb = [self, world_pos, ground] {
        if (!self) return;
        if (ground) self->DoTouchGround(world_pos);
        else self->DoTouchUnderground(world_pos);
    };
    ml->SetPoint(true, marker);
    return true;
}
}  // namespace

// Picks among ground nodes when the mole already stands on one or an entrance is open near the tap
// or the mole. Otherwise it looks for a spot for a new entrance, leaving out the mole's own node
// and its neighbours.
void Topology::DoTouchGround(engine::Vec2 world_pos) {
    Mole* ml = GetMole();
    if (!ml) return;
    const engine::Vec2 p = Manager::ConvLocalPos(world_pos);
    if (HoldTap(ml, this, world_pos, p, true)) return;
    Hole* here = ml->node.get();
    if ((here && here->type == Type::Ground) || IsOpenEntrance(p)) {
        OnTouchGroundNode(p);
        return;
    }
    if (NodeUnit* spot = GetEntranceCandicate(p, true)) ml->TargetEntranceGround(p, spot);
    else Utils::Warning("no entrance candicate");
}

// Indoors only indoor nodes count. On the surface with no open entrance near, an entrance spot
// comes first; otherwise the order is items, passages, then digging. The item and hole calls set
// the mole's target themselves, so a true from either must end the tap.
void Topology::DoTouchUnderground(engine::Vec2 world_pos) {
    Mole* ml = GetMole();
    if (!ml || ml->state == Mole::State::Digging) return;
    const engine::Vec2 p = Manager::ConvLocalPos(world_pos);
    // Digging aims at q, whose height is capped at Hole::Margin, while the search for a tapped
    // item or passage uses the uncapped p.
    const engine::Vec2 q{p.x, std::min(p.y, Hole::Margin)};
    Hole* here = ml->node.get();
    const Type t = here ? here->type : Type::None;
    if (HoldTap(ml, this, world_pos, q, false)) return;
    // The result can be ignored: with no indoor node in reach the tap simply ends here, without a
    // dig.
    if (auto* indoor = dynamic_cast<Indoor*>(here)) {
        OnTouchIndoor(indoor->area, p);
        return;
    }
    const bool surface = (t == Type::Ground || t == Type::Entrance) && !IsOpenEntrance(p);
    engine::Vec2 cp;
    if (surface) {
        if (ChkTouchObstacles(p, cp)) {
            ErrorMsg::ShowObstacle(p);
            return;
        }
        NodeUnit* spot = GetEntranceCandicate(q, false);
        if (!spot) {
            Utils::Warning("Not find Entrance");
            return;
        }
        engine::Vec2 goal = q;
        // With a passage within 3 units of q, the goal becomes the passage nearest to the tap's x
        // at the mole's own height, however far that is. Otherwise it is the node that the
        // straight line from the entrance spot meets, if there is one.
        if (GetNearestHole(q, Hole::Margin, 3.0f)) {
            const engine::Vec2 level{p.x, LocalPos(ml).y};
            if (NodeUnit* h = GetNearestHole(level, Hole::Margin, std::numeric_limits<float>::max())) goal = h->pos();
        } else if (NodeUnit* c = FindCollidedNode(spot->pos(), q)) {
            goal = c->pos();
        }
        // When this call returns false, the tap falls back to items, passages and digging, but
        // only if some entrance already exists.
        if (ml->TargetEntranceUnderground(goal, spot)) return;
        if (entrances.empty()) return;
        if (OnTouchItem(p) || OnTouchHole(p)) return;
        ml->TargetDig(q);
        return;
    }
    if (OnTouchItem(p) || OnTouchHole(p)) return;
    Obstacles* obstacle = ChkTouchObstacles(p, cp);
    if (!obstacle) {
        ml->TargetDig(q);
        return;
    }
    ErrorMsg::ShowObstacle(cp);
    if (t == Type::Ground || t == Type::Entrance) return;
    // Shorter lines, then lines turned to either side.
    const engine::Vec2 m0 = LocalPos(ml);
    const float a = Utils::GetAngle(V3(m0), V3(p));
    float d = engine::Vec2::Distance(m0, p);
    engine::Vec2 hit;
    // The full length is tested first and 1 is taken off after each test: a distance of 3.5 tries
    // 3.5, 2.5 and 1.5, then leaves the loop at 0.5.
    while (d >= 1.0f) {
        const engine::Vec2 r = Utils::GetTargetPos(V3(m0), d, a);
        d -= 1.0f;
        if (!obstacle->IsCollision(m0, r, hit)) {
            ml->TargetDig(r);
            return;
        }
    }
    // The turn grows in steps of 3, trying one side and then the other: +3, -3, +6, -6 and on to
    // 87. Small turns come first, so the dig stays close to the direction of the tap.
    for (int o = 3; o <= 87; o += 3) {
        for (int side : {1, -1}) {
            const engine::Vec2 r = Utils::GetTargetPos(V3(m0), d, a + static_cast<float>(side * o));
            if (obstacle->IsCollision(m0, r, hit)) continue;
            if (OnTouchHole(r)) continue;
            ml->TargetDig(r);
            return;
        }
    }
}

// ---- Tap target searches -------------------------------------------------------------

bool Topology::IsOpenEntrance(engine::Vec2 pos) const {
    // Only x is compared, so depth plays no part. One entrance close to either the tap or the mole
    // is enough; without a mole both tests use the tap.
    Mole* ml = GetMole();
    const float mx = ml ? LocalPos(ml).x : pos.x;
    for (auto& [id, unit] : entrances) {
        const float x = unit->pos().x;
        if (std::fabs(x - pos.x) < Ground::EntranceInterval || std::fabs(x - mx) < Ground::EntranceInterval)
            return true;
    }
    return false;
}

void Topology::OnTouchGroundNode(engine::Vec2 pos) {
    NodeUnit* best = nearest_node::Find(grounds, pos, [](int, const NodeUnit& unit, float) {
        Hole* g = unit.node.get();
        return g && g->ChkCond();
    });
    // The id -1 stands for no ground node passing ChkCond.
    if (Mole* ml = GetMole()) ml->TargetNode(best ? best->id() : -1);
}

// Returns the usable ground node nearest to pos, or null. The candidate list is a member refilled
// on each call, and its pointers stay owned by grounds.
Topology::NodeUnit* Topology::GetEntranceCandicate(engine::Vec2 pos, bool chk_same_node) {
    entrance_candicates.clear();
    Mole* ml = GetMole();
    if (!ml) return nullptr;
    const engine::Vec2 mp = LocalPos(ml);
    Hole* here = ml->node.get();
    for (auto& [id, unit] : grounds) {
        auto* g = dynamic_cast<Ground*>(unit->node.get());
        if (!g) continue;
        if (engine::Vec2::Distance(unit->pos(), mp) >= 10.0f) continue;
        if (!g->ChkCond() || unit->type() == Type::Entrance || !g->available_entrance) continue;
        if (chk_same_node && here && (here->id == id || here->ExistEdge(id))) continue;
        if (!ChkNearEntrance(unit.get(), pos)) continue;
        entrance_candicates.push_back(unit.get());
    }
    if (entrance_candicates.empty()) return nullptr;
    // Distances are compared as whole hundredths, so 2.341 and 2.347 both become 234 and count as
    // equal; the stable sort then keeps them in the order of grounds.
    auto key = [pos](const NodeUnit* u) { return static_cast<int>(engine::Vec2::Distance(u->pos(), pos) * 100.0f); };
    std::stable_sort(entrance_candicates.begin(), entrance_candicates.end(),
                     [&](const NodeUnit* x, const NodeUnit* y) { return key(x) < key(y); });
    return entrance_candicates.front();
}

// A spot must lie at least EntranceInterval from the other entrances and be strictly nearer to pos
// than they are. If spot and entrance are both 4 from the tap, the spot is refused. Its own id is
// skipped, since a distance of zero to itself would fail the first test.
bool Topology::ChkNearEntrance(const NodeUnit* unit, engine::Vec2 pos) const {
    if (!unit) return false;
    const float own = engine::Vec2::Distance(unit->pos(), pos);
    for (auto& [id, e] : entrances) {
        if (id == unit->id()) continue;
        if (engine::Vec2::Distance(unit->pos(), e->pos()) < Ground::EntranceInterval) return false;
        if (engine::Vec2::Distance(e->pos(), pos) <= own) return false;
    }
    return true;
}

Topology::NodeUnit* Topology::GetNearesGround(engine::Vec2 pos) const {
    return nearest_node::Find(grounds, pos, [](int, const NodeUnit&, float) { return true; });
}

// Returns the first obstacle in list order that the line from the mole to pos hits, which need not
// be the nearest. Without a mole the line starts at the local origin.
Obstacles* Topology::ChkTouchObstacles(engine::Vec2 pos, engine::Vec2& collision_pos) const {
    Mole* ml = GetMole();
    const engine::Vec2 from = ml ? LocalPos(ml) : engine::Vec2{};
    for (auto& h : obstacles) {
        Obstacles* o = h.get();
        if (o && o->IsCollision(from, pos, collision_pos)) return o;
    }
    return nullptr;
}

bool Topology::OnTouchItem(engine::Vec2 pos) {
    Item* hit = nullptr;
    for (auto& h : items) {
        Item* item = h.get();
        if (!item || item->IsDisabled() || Territory::IsIndoor(Item::GetTerritory(item->type))) continue;
        if (engine::Vec2::Distance(item->Pos(), pos) < 3.0f) {
            hit = item;
            break;
        }
    }
    if (!hit) return false;
    Utils::Warning(std::string("OnTouchItem : ") + Item::TypeName(hit->type));
    Mole* ml = GetMole();
    // Still true without a mole: the tap did hit an item, so the caller must not go on to a hole
    // or a dig.
    if (!ml) return true;
    // A passage at height -2 or lower and less than 1.5 from the tap is preferred to the item
    // itself, so the mole gets a node that already exists.
    if (NodeUnit* n = GetNearestHole(pos, -2.0f, 1.5f)) ml->TargetNode(n->id());
    else ml->TargetItem(hit->type, hit->Pos());
    return true;
}

bool Topology::OnTouchHole(engine::Vec2 pos) {
    Mole* ml = GetMole();
    const bool indoor = ml && ml->node && ml->node->type == Type::Indoor;
    NodeUnit* h = GetNearestHole(pos, indoor ? 3.0f : 1.0f, NearestHoleDis);
    if (!h) return false;
    if (ml) ml->TargetNode(h->id());
    return true;
}

// The margin is the greatest y a passage may have, and limit_dis is exclusive. Passing the largest
// float leaves the distance practically open.
Topology::NodeUnit* Topology::GetNearestHole(engine::Vec2 pos, float margin, float limit_dis) const {
    return nearest_node::Find(nodes, pos, [margin, limit_dis](int, const NodeUnit& unit, float d) {
        return unit.type() == Type::Passage && unit.pos().y <= margin && d < limit_dis;
    });
}

// Surface nodes are left out, so a line starting at an entrance spot does not report the spot
// itself. Of the circles the line touches, the one whose centre is nearest to from wins, with the
// same rounding to hundredths as the entrance search.
Topology::NodeUnit* Topology::FindCollidedNode(engine::Vec2 from, engine::Vec2 to) {
    collided_nodes.clear();
    for (auto& [id, unit] : nodes) {
        if (unit->type() == Type::Ground || unit->type() == Type::Entrance) continue;
        if (Utils::IsCollision(unit->circle, from, to)) collided_nodes.push_back(unit.get());
    }
    if (collided_nodes.empty()) return nullptr;
    auto key = [from](const NodeUnit* u) { return static_cast<int>(engine::Vec2::Distance(u->pos(), from) * 100.0f); };
    std::stable_sort(collided_nodes.begin(), collided_nodes.end(),
                     [&](const NodeUnit* x, const NodeUnit* y) { return key(x) < key(y); });
    return collided_nodes.front();
}

bool Topology::OnTouchIndoor(Indoor::Area a, engine::Vec2 pos) {
    NodeUnit* n = GetNearestIndoor(a, pos, 2.0f);
    if (!n) return false;
    if (Mole* ml = GetMole()) ml->TargetNode(n->id());
    return true;
}

// The area doubles as an index into indoors, so a value outside 0 to AreaCount - 1 must give null
// before the lookup.
Topology::NodeUnit* Topology::GetNearestIndoor(Indoor::Area a, engine::Vec2 pos, float limit_dis) const {
    const int i = static_cast<int>(a);
    if (i < 0 || i >= Indoor::AreaCount) return nullptr;
    return nearest_node::Find(indoors[static_cast<size_t>(i)], pos,
                              [limit_dis](int, const NodeUnit&, float d) { return d < limit_dis; });
}

// The edge is stored on both nodes, so the link can be followed from either side. Each record is
// copied after its node has changed, or it would keep the old state. ClearRoute comes last, once
// the graph has its new shape.
void Topology::ConnectIndoor(Hole* node, Indoor* indoor) {
    if (!node || !indoor) return;
    node->stable = true;
    node->AddEdge(indoor);
    if (NodeUnit* u = Get(node->id)) {
        node->CopyTo(*u->data);
        Data::SetNodeData(area, *u->data);
    }
    indoor->AddEdge(node);
    if (NodeUnit* u = Get(indoor->id)) indoor->CopyTo(*u->data);
    ClearRoute();
}

// Reverses ConnectIndoor in the same order. Both edges must go, or one node would still lead to
// the other.
void Topology::UnconnectIndoor(Hole* node, Indoor* indoor) {
    if (!node || !indoor) return;
    node->stable = false;
    node->RemoveEdge(indoor->id);
    if (NodeUnit* u = Get(node->id)) {
        node->CopyTo(*u->data);
        Data::SetNodeData(area, *u->data);
    }
    indoor->RemoveEdge(node->id);
    if (NodeUnit* u = Get(indoor->id)) indoor->CopyTo(*u->data);
    ClearRoute();
}

// False means the id is not in molehills. Opening with Immediatte makes no digging sound.
bool Topology::OpenMolehill(int node_id, Molehill::OpenSpeed speed) {
    NodeUnit* unit = Get(molehills, node_id);
    if (!unit) {
        Utils::Error("OpenMolehill Error : " + Num(node_id));
        return false;
    }
    if (auto* hill = dynamic_cast<Molehill*>(unit->node.get())) {
        hill->can_free_stop = true;
        hill->Open(speed);
    }
    if (speed != Molehill::OpenSpeed::Immediatte) SoundManager::PlaySe(SoundManager::SeType::Digging_2);
    return true;
}
