#include "world/Topology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "town/Car.h"
#include "town/Human.h"
#include "town/Obstacles.h"
#include "town/Train.h"
#include "ui/ErrorMsg.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Indoor.h"
#include "world/Elevator.h"
#include "world/Fish.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"
#include "world/Mole.h"
#include "world/Territory.h"

engine::Handle<Topology> Topology::instance;
std::array<Pool, 6> Topology::pools;

namespace {
using Type = Node::Type;

std::string Num(int v) { return std::to_string(v); }
std::string Num(size_t v) { return std::to_string(v); }

Utils::Vector3 V3(engine::Vec2 v) { return {v.x, v.y, 0.0f}; }

int TruncAngle(engine::Vec2 from, engine::Vec2 to) {
    return static_cast<int>(Utils::GetAngle(V3(from), V3(to)));
}

bool Marked(const Data::NodeData* r) { return r->branch != Data::Branch::None; }

std::string PosText(engine::Vec2 p) {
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

void Topology::Fields(engine::FieldVisitor& v) {
    v("area", area);
    v("GroundHolder", GroundHolder);
    v("IndoorHolder", IndoorHolder);
    v("HoleHolder", HoleHolder);
    v("cars", cars);
    v("train", train);
}

void Topology::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
    // Parked objects are not reused after this world: drop the pointers.
    for (auto& p : pools) p = Pool();
}

// ---- Set-up -----------------------------------------------------------------------

void Topology::Init() {
    for (auto& p : pools) p = Pool();
}

void Topology::Init(Manager* manager) {
    m = manager;
    if (manager) Init(manager->data, manager->mole.get(), manager->transform());
}

void Topology::Init(Data* d, Mole* ml, engine::Object* manager_object) {
    instance = this;
    data = d;
    mole = ml;
    manager_obj = manager_object;
    area_data = nullptr;
    if (data) {
        const int a = static_cast<int>(area);
        if (a >= 0 && a < static_cast<int>(data->areas.size())) area_data = &data->areas[static_cast<size_t>(a)];
    }
    if (!area_data) {
        Utils::Error("Topology: no area record for area " + Num(static_cast<int>(area)));
        return;
    }

    // Territories, in type order.
    territories.clear();
    {
        std::vector<Territory*> found;
        Utils::SetList<Territory>(transform()->Find("Territory"), found);
        std::stable_sort(found.begin(), found.end(),
                         [](const Territory* a, const Territory* b) { return a->type < b->type; });
        for (Territory* t : found) {
            t->Init();
            territories.emplace_back(t);
        }
    }

    // Obstacle shapes.
    obstacles.clear();
    {
        std::vector<Obstacles*> found;
        Utils::SetList<Obstacles>(manager_obj ? manager_obj->Find("Obstacles") : nullptr, found);
        for (Obstacles* o : found) {
            o->Init();
            obstacles.emplace_back(o);
        }
    }

    // Warp markers: shown while not found; Home only once another warp is.
    warps.clear();
    for (int i = 0; i < WarpCount; ++i) {
        engine::Object* w = transform()->Find("Warp/warp_" + Num(i));
        if (w) {
            bool found = area_data->warp.achieved[static_cast<size_t>(i)] == 1;
            bool on = i > 0 ? !found : !found && data->HasWarp(area);
            w->SetActive(on);
        } else {
            Utils::Warning("Topology: no warp marker warp_" + Num(i));
        }
        warps.emplace_back(w);
    }

    InitNodeUnit();

    for (auto& [id, record] : area_data->nodes) {
        NodeUnit* unit = Get(id);
        if (!unit) continue;
        if (unit->type() == Type::Molehill) OpenMolehill(id, Molehill::OpenSpeed::Immediatte);
        if (Hole* obj = unit->node.get()) {
            RestoreNode(obj, record);
            RestoreEdge(obj, record);
            if (unit->type() == Type::Entrance) {
                if (auto* g = dynamic_cast<Ground*>(obj)) {
                    g->SetEntranceName();
                    g->contents_rotate_z = 0.0f;
                }
            }
        }
        ShowNode(record);
    }

    // Edge references: every object exists now.
    for (auto& [id, unit] : nodes) {
        Hole* obj = unit->node.get();
        if (!obj) continue;
        for (auto& e : obj->edges)
            if (NodeUnit* n = Get(e.id)) e.node = n->node;
    }

    // Molehills with their entrances and connectors.
    for (auto& [id, unit] : molehills) {
        auto* hill = dynamic_cast<Molehill*>(unit->node.get());
        if (!hill) continue;
        auto* entrance = dynamic_cast<Ground*>(GetEdgeNode(hill, Type::Entrance));
        hill->entrance = entrance;
        hill->connect = dynamic_cast<MolehillConnect*>(GetEdgeNode(hill, Type::MolehillConnect));
        if (entrance) entrance->molehill = hill;
    }
    for (auto& [id, unit] : molehill_connects) {
        auto* connect = dynamic_cast<MolehillConnect*>(unit->node.get());
        if (connect) connect->molehill = dynamic_cast<Molehill*>(GetEdgeNode(connect, Type::Molehill));
    }

    InitLinkIndoor();

    InitTouch(touch_grounds, "touch_ground_", &Topology::OnTouchGround);
    InitTouch(touch_undergrounds, "touch_underground_", &Topology::OnTouchUnderground);

    ClearRoute();

    // The town's movers.
    for (auto& car : cars)
        if (car) car->Init();
    if (train) train->Init();
    if (auto* lift = Utils::GetComponent<Elavator>(manager_obj.get(), "Elavator")) lift->Init(ml);
    Fish::InitAll(manager_obj ? manager_obj->Find("Fish") : nullptr);
    humans.clear();
    {
        std::vector<Human*> found;
        Utils::SetList<Human>(manager_obj ? manager_obj->Find("Human") : nullptr, found);
        for (Human* h : found) {
            h->Init(data);
            humans.emplace_back(h);
        }
    }
}

bool Topology::RepairKind(Data::NodeData& record, Hole* node) {
    const int scene_kind = static_cast<int>(node->type);
    const bool ok = node->type == Type::Ground
                        ? record.type == static_cast<int>(Type::Ground) || record.type == static_cast<int>(Type::Entrance)
                        : record.type == scene_kind;
    const bool finite = std::isfinite(record.pos.x) && std::isfinite(record.pos.y);
    if (ok && finite) return false;
    Utils::Warning("Topology: node " + Num(record.id) + " is stored as kind " + Num(record.type) + " at " +
                   PosText(record.pos) + " but the scene has a " + Node::TypeName(node->type) +
                   " there; the record is reset to the scene's kind and place");
    engine::Vec3 p = node->transform()->localPosition();
    record.type = scene_kind;
    record.pos = {Utils::Ceil3rd(p.x), Utils::Ceil3rd(p.y)};
    record.angle = static_cast<int>(node->transform()->localEulerZ());
    Data::SetNodeData(area, record);
    return true;
}

void Topology::InitNodeUnit() {
    for (auto& d : indoors) d.Clear();

    std::vector<Hole*> scene_nodes;
    for (engine::Object* holder : {GroundHolder.get(), IndoorHolder.get(), HoleHolder.get()}) {
        if (!holder) continue;
        for (auto& child : holder->children()) {
            if (!child->activeSelf()) continue;
            if (Hole* h = child->GetComponent<Hole>()) scene_nodes.push_back(h);
        }
    }
    std::stable_sort(scene_nodes.begin(), scene_nodes.end(), [](const Hole* a, const Hole* b) { return a->id < b->id; });
    for (Hole* h : scene_nodes) h->Init(data, this);

    // By id; a second scene node with an id already taken stays out of the graph.
    std::unordered_map<int, Hole*> by_id;
    for (Hole* h : scene_nodes) {
        if (h->id < 0 || !by_id.emplace(h->id, h).second)
            Utils::Warning("Topology: scene node " + h->gameObject()->name + " has the id " + Num(h->id) +
                           " of another node or none; left out");
    }

    if (area_data->nodes.empty()) {
        for (Hole* h : scene_nodes) {
            auto it = by_id.find(h->id);
            if (it == by_id.end() || it->second != h) continue;
            Data::NodeData record;
            h->CopyTo(record);
            if (Data::NodeData* r = data->AddNode(area, h->id, record)) data->SetNode(area, *r);
            data->UseId(area, h->id);
        }
    }

    nodes.Clear();
    grounds.Clear();
    free_stop_nodes.Clear();
    entrances.Clear();
    molehills.Clear();
    molehill_connects.Clear();
    holes.Clear();

    std::vector<int> noted;
    for (auto& [id, record] : area_data->nodes) {
        auto it = by_id.find(id);
        Hole* node = it == by_id.end() ? nullptr : it->second;
        const bool kind_ok = record.type >= 0 && record.type < Node::TypeCount;
        if (node) {
            RepairKind(record, node);
        } else if (!kind_ok || !std::isfinite(record.pos.x) || !std::isfinite(record.pos.y) ||
                   (Node::IsDugType(record.type) && (id < 0 || id >= Data::NodeData::Max))) {
            // Only dug nodes live without a scene object, and they take ids below Max.
            noted.push_back(id);
            continue;
        }
        Unit unit = SetNodeUnit(&record, node);
        if (!unit) {
            noted.push_back(id);
            continue;
        }
        nodes.Add(id, unit);
        if (Node::IsDugType(record.type)) holes.Add(id, unit);
    }
    for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
        Utils::Warning("illegal remove: " + Num(*it));
        data->RemoveNode(area, *it);
        // Ids from the scene's ranges never join the free-id list.
        if (*it >= 0 && *it < Data::NodeData::Max) data->ReleaseId(area, *it);
    }

    RepairLinks();
}

void Topology::RepairLinks() {
    // Decide on the records as they were read, then apply.
    std::vector<std::pair<NodeUnit*, std::vector<int>>> fixes;
    for (auto& [id, unit] : nodes) {
        const Data::NodeData& r = *unit->data;
        std::vector<int> kept;
        std::vector<std::string> why;
        for (int e : r.edges) {
            if (e == r.id) {
                why.push_back("itself");
                continue;
            }
            if (std::find(kept.begin(), kept.end(), e) != kept.end()) {
                why.push_back(Num(e) + " twice");
                continue;
            }
            NodeUnit* n = Get(e);
            if (n && std::find(n->data->edges.begin(), n->data->edges.end(), r.id) == n->data->edges.end()) {
                // A tunnel keeps its link into an indoor area on its own side only.
                bool into_indoor = Node::IsDugType(r.type) && n->type() == Type::Indoor;
                if (!into_indoor) {
                    why.push_back(Num(e) + " that does not link back");
                    continue;
                }
            }
            kept.push_back(e);
        }
        if (kept.size() == r.edges.size()) continue;
        std::string text;
        for (auto& w : why) text += (text.empty() ? "" : ", ") + w;
        Utils::Warning("Topology: node " + Num(r.id) + " drops neighbours: " + text);
        fixes.emplace_back(unit.get(), std::move(kept));
    }
    for (auto& [unit, kept] : fixes) {
        unit->data->edges = std::move(kept);
        Data::SetNodeData(area, *unit->data);
    }
}

void Topology::RestoreNode(Hole* node, const Data::NodeData& record) {
    node->id = record.id;
    node->SetType(static_cast<Type>(record.type));
    engine::Vec3 p = node->transform()->localPosition();
    node->transform()->SetLocalPosition({record.pos.x, record.pos.y, p.z});
    node->transform()->SetLocalEulerZ(static_cast<float>(record.angle));
    node->can_free_stop = record.can_free_stop;
    node->branch = record.branch;
    node->cardinal_node = record.cardinal_node;
    node->stable = record.stable;
}

void Topology::RestoreEdge(Hole* node, Data::NodeData& record) {
    node->edges.clear();
    const std::vector<int> ids = record.edges;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (NodeUnit* n = Get(*it)) {
            node->edges.push_back({*it, n->node});
        } else {
            Utils::Warning("RestoreEdge - Illigal remove : " + Num(record.id) + " " + Num(record.edges.size()) + " " +
                           Num(*it));
            Data::RemoveNodeEdge(area, record, *it);
        }
    }
}

Hole* Topology::ShowNode(Data::NodeData& record) {
    NodeUnit* unit = Get(record.id);
    if (!unit) return nullptr;
    if (!unit->node) {
        Hole* obj = CreateNode(static_cast<Type>(record.type), record.id);
        if (obj) {
            RestoreNode(obj, record);
            RestoreEdge(obj, record);
            obj->Init(data, this);
            unit->node = obj;
        }
    }
    if (Hole* obj = unit->node.get()) obj->Show();
    return unit->node.get();
}

void Topology::InitLinkIndoor() {
    for (auto& [id, unit] : nodes) {
        if (unit->type() != Type::Passage) continue;
        Hole* passage = unit->node.get();
        if (!passage) continue;
        for (auto& e : passage->edges) {
            NodeUnit* n = Get(e.id);
            if (!n || n->type() != Type::Indoor) continue;
            Hole* indoor = n->node.get();
            if (!indoor) continue;
            indoor->AddEdge(passage);
            indoor->CopyTo(*n->data);
        }
    }
}

void Topology::InitTouch(std::vector<engine::Handle<TouchEvent>>& list, const std::string& prefix,
                         void (Topology::*callback)(TouchEvent*)) {
    list.clear();
    for (int n = 0; n <= 9; ++n) {
        TouchEvent* t = Utils::GetComponent<TouchEvent>(transform(), prefix + Num(n));
        if (!t) continue;
        engine::Handle<Topology> self(this);
        engine::Handle<TouchEvent> touch(t);
        t->ClickDown.AddListener([self, touch] {
            if (self && touch) self->OnTouch(touch.get());
        });
        t->ClickUp.AddListener([self, touch, callback] {
            if (self && touch) (self.get()->*callback)(touch.get());
        });
        list.emplace_back(t);
    }
}

void Topology::OnTouch(TouchEvent* touch) {
    touch_time = engine::Clock::NowTicks();
    if (engine::Camera* cam = engine::Camera::main()) touch_pos = cam->WorldToScreenPoint(V3(touch->param.pos));
    else touch_pos = touch->param.pos;
}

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
    if (ml->mode == Mole::Mode::EnterIndoor || ml->mode == Mole::Mode::ExitIndoor) return;
    DoTouchUnderground(touch->param.pos);
}

namespace {
// A tap during a turn waits for the turn's end; a later one replaces it.
bool HoldTap(Mole* ml, Topology* t, engine::Vec2 world_pos, engine::Vec2 marker, bool ground) {
    if (ml->rotate == Mole::Rotate::None || ml->state == Mole::State::Digging || ml->prepare_molehill) return false;
    engine::Handle<Topology> self(t);
    ml->reserved_touch_cb = [self, world_pos, ground] {
        if (!self) return;
        if (ground) self->DoTouchGround(world_pos);
        else self->DoTouchUnderground(world_pos);
    };
    ml->SetPoint(true, marker);
    return true;
}
}  // namespace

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

void Topology::DoTouchUnderground(engine::Vec2 world_pos) {
    Mole* ml = GetMole();
    if (!ml || ml->state == Mole::State::Digging) return;
    const engine::Vec2 p = Manager::ConvLocalPos(world_pos);
    const engine::Vec2 q{p.x, std::min(p.y, Hole::Margin)};
    Hole* here = ml->node.get();
    const Type t = here ? here->type : Type::None;
    if (HoldTap(ml, this, world_pos, q, false)) return;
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
        if (GetNearestHole(q, Hole::Margin, 3.0f)) {
            const engine::Vec2 level{p.x, LocalPos(ml).y};
            if (NodeUnit* h = GetNearestHole(level, Hole::Margin, std::numeric_limits<float>::max())) goal = h->pos();
        } else if (NodeUnit* c = FindCollidedNode(spot->pos(), q)) {
            goal = c->pos();
        }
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
    while (d >= 1.0f) {
        const engine::Vec2 r = Utils::GetTargetPos(V3(m0), d, a);
        d -= 1.0f;
        if (!obstacle->IsCollision(m0, r, hit)) {
            ml->TargetDig(r);
            return;
        }
    }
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
    NodeUnit* best = nullptr;
    float best_dis = 0.0f;
    for (auto& [id, unit] : grounds) {
        Hole* g = unit->node.get();
        if (!g || !g->ChkCond()) continue;
        const float d = engine::Vec2::Distance(unit->pos(), pos);
        if (!best || d < best_dis) {
            best = unit.get();
            best_dis = d;
        }
    }
    if (Mole* ml = GetMole()) ml->TargetNode(best ? best->id() : -1);
}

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
    auto key = [pos](const NodeUnit* u) { return static_cast<int>(engine::Vec2::Distance(u->pos(), pos) * 100.0f); };
    std::stable_sort(entrance_candicates.begin(), entrance_candicates.end(),
                     [&](const NodeUnit* x, const NodeUnit* y) { return key(x) < key(y); });
    return entrance_candicates.front();
}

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
    NodeUnit* best = nullptr;
    float best_dis = 0.0f;
    for (auto& [id, unit] : grounds) {
        const float d = engine::Vec2::Distance(unit->pos(), pos);
        if (!best || d < best_dis) {
            best = unit.get();
            best_dis = d;
        }
    }
    return best;
}

Obstacles* Topology::ChkTouchObstacles(engine::Vec2 pos, engine::Vec2& collision_pos) const {
    Mole* ml = GetMole();
    const engine::Vec2 from = ml ? LocalPos(ml) : engine::Vec2{};
    for (auto& h : obstacles) {
        Obstacles* o = h.get();
        if (o && o->IsCollision(from, pos, collision_pos)) return o;
    }
    return nullptr;
}

// Items in the world come with their own objects; until then a tap finds none.
bool Topology::OnTouchItem(engine::Vec2) { return false; }

bool Topology::OnTouchHole(engine::Vec2 pos) {
    Mole* ml = GetMole();
    const bool indoor = ml && ml->node && ml->node->type == Type::Indoor;
    NodeUnit* h = GetNearestHole(pos, indoor ? 3.0f : 1.0f, NearestHoleDis);
    if (!h) return false;
    if (ml) ml->TargetNode(h->id());
    return true;
}

Topology::NodeUnit* Topology::GetNearestHole(engine::Vec2 pos, float margin, float limit_dis) const {
    NodeUnit* best = nullptr;
    float best_dis = 0.0f;
    for (auto& [id, unit] : nodes) {
        if (unit->type() != Type::Passage || unit->pos().y > margin) continue;
        const float d = engine::Vec2::Distance(unit->pos(), pos);
        if (d >= limit_dis) continue;
        if (!best || d < best_dis) {
            best = unit.get();
            best_dis = d;
        }
    }
    return best;
}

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

Topology::NodeUnit* Topology::GetNearestIndoor(Indoor::Area a, engine::Vec2 pos, float limit_dis) const {
    const int i = static_cast<int>(a);
    if (i < 0 || i >= Indoor::AreaCount) return nullptr;
    NodeUnit* best = nullptr;
    float best_dis = 0.0f;
    for (auto& [id, unit] : indoors[static_cast<size_t>(i)]) {
        const float d = engine::Vec2::Distance(unit->pos(), pos);
        if (d >= limit_dis) continue;
        if (!best || d < best_dis) {
            best = unit.get();
            best_dis = d;
        }
    }
    return best;
}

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
    return true;
}

// ---- Lookups ------------------------------------------------------------------------

Hole* Topology::GetNode(int id) const {
    NodeUnit* u = Get(id);
    return u ? u->node.get() : nullptr;
}

engine::Vec2 Topology::GetNodePos(int id) const {
    NodeUnit* u = Get(id);
    return u ? u->data->pos : engine::Vec2{};
}

Hole* Topology::GetEdgeNode(Hole* hole, Node::Type type, const std::vector<int>& ignore_nodes) const {
    if (!hole) return nullptr;
    for (auto& e : hole->edges) {
        NodeUnit* u = Get(e.id);
        if (!u || u->type() != type) continue;
        if (std::find(ignore_nodes.begin(), ignore_nodes.end(), e.id) != ignore_nodes.end()) continue;
        return u->node.get();
    }
    return nullptr;
}

int Topology::Angle(int a, int b) const {
    NodeUnit* ua = Get(a);
    NodeUnit* ub = Get(b);
    if (!ua || !ub) {
        Utils::Warning("not exist node : " + Num(ua ? b : a));
        return -1;
    }
    return TruncAngle(ua->data->pos, ub->data->pos);
}

engine::Vec2 Topology::LocalPos(engine::Object* obj) const {
    if (!obj) return {};
    return transform()->InverseTransformPoint(obj->position()).xy();
}

engine::Vec2 Topology::LocalPos(Mole* ml) const { return ml ? LocalPos(ml->transform()) : engine::Vec2{}; }

Topology::NodeUnit* Topology::GetRandomGround() const {
    return grounds.empty() ? nullptr : Utils::Random(grounds).get();
}

Topology::NodeUnit* Topology::GetRandomIndoor(Indoor::Area a) const {
    int i = static_cast<int>(a);
    if (i < 0 || i >= Indoor::AreaCount || indoors[static_cast<size_t>(i)].empty()) return nullptr;
    return Utils::Random(indoors[static_cast<size_t>(i)]).get();
}

// ---- Node objects ---------------------------------------------------------------------

Hole* Topology::Create(Node::Type type) {
    int t = static_cast<int>(type);
    if (t < 0 || t >= static_cast<int>(NodeTypeToCategoryId.size())) return nullptr;
    const char* name = HolePrefabNames[static_cast<size_t>(NodeTypeToCategoryId[static_cast<size_t>(t)])];
    engine::Object* obj = Utils::Load(std::string("Prefab/") + name, transform());
    return obj ? obj->GetComponent<Hole>() : nullptr;
}

Hole* Topology::CreateNode(Node::Type type, int id) {
    if (!Node::IsDugType(type)) {
        Utils::Warning("Topology::CreateNode: a " + std::string(Node::TypeName(type)) + " is not made from a pool");
        return nullptr;
    }
    Pool& pool = pools[static_cast<size_t>(NodeTypeToCategoryId[static_cast<size_t>(type)])];
    auto* hole = static_cast<Hole*>(pool.Use([this, type]() -> Pool::Object { return Create(type); }));
    if (!hole) {
        Utils::Error("Topology::CreateNode: no object for a " + std::string(Node::TypeName(type)));
        return nullptr;
    }
    hole->Clear();
    hole->transform()->SetParent(HoleHolder ? HoleHolder.get() : transform(), false);
    hole->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    hole->gameObject()->SetActive(true);
    hole->SetType(type);
    if (id == -1 && data) id = data->UseId(area);
    hole->id = id;
    SetNodeName(hole, type);
    ++hole_count;
    return hole;
}

void Topology::SetNodeName(Hole* node, Node::Type type) {
    if (!node) return;
    std::string kind = Node::TypeName(type);
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    node->gameObject()->name = "hole_" + Num(node->id) + "_" + kind;
}

// ---- Filing -----------------------------------------------------------------------------

Topology::Unit Topology::SetNodeUnit(Data::NodeData* record, Hole* node) {
    if (!record) return nullptr;
    Type t = static_cast<Type>(record->type);
    if (!node && (t == Type::Ground || t == Type::Entrance || t == Type::Indoor)) return nullptr;
    auto unit = std::make_shared<NodeUnit>(record, node);
    unit->SetCircle();
    if (CanFreeStop(unit.get())) {
        if (data) data->SetNodeFreeStop(area, record->id, true);
        else record->can_free_stop = true;
        AddFreeStopNode(unit);
    }
    if (t == Type::Indoor) {
        auto* indoor = dynamic_cast<Indoor*>(node);
        if (indoor && indoor->ChkCond()) AddIndoorNode(indoor->area, unit);
    } else {
        AddNodeUnit(unit);
    }
    return unit;
}

bool Topology::CanFreeStop(const NodeUnit* unit) const {
    if (!unit) return false;
    if (Hole* n = unit->node.get()) return n->CanFreeStop();
    return unit->data->can_free_stop;
}

void Topology::AddNodeUnit(const Unit& unit) {
    switch (unit->type()) {
        case Type::Ground: AddGroundNode(unit); break;
        case Type::Entrance: SetEntranceNode(unit); break;
        case Type::Molehill: SetMolehillNode(unit); break;
        case Type::MolehillConnect: SetMolehillConnectNode(unit); break;
        default: break;
    }
}

void Topology::AddIndoorNode(Indoor::Area a, const Unit& unit) {
    int i = static_cast<int>(a);
    if (i < 0 || i >= Indoor::AreaCount) {
        Utils::Warning("Topology: indoor node " + Num(unit->id()) + " belongs to no indoor area");
        return;
    }
    indoors[static_cast<size_t>(i)].Add(unit->id(), unit);
}

void Topology::RemoveNodeUnit(Node::Type type, const NodeUnit* unit) {
    if (!unit) return;
    if (type == Type::Ground) RemoveGroundNode(unit->id());
    else if (type == Type::Entrance) RemoveEntranceNode(unit->id());
    else if (unit->type() == Type::MolehillConnect) RemoveMolehillConnectNode(unit->id());
    else if (unit->type() == Type::Molehill) RemoveMolehillNode(unit->id());
}

Topology::Unit Topology::Share(const NodeUnit* unit) const {
    if (!unit) return nullptr;
    const Unit* u = nodes.Find(unit->id());
    return u && u->get() == unit ? *u : nullptr;
}

// ---- Adding, unlinking, releasing -------------------------------------------------------

Topology::NodeUnit* Topology::AddNode(Hole* node) {
    if (!node || !data) return nullptr;
    Data::NodeData record;
    node->CopyTo(record);
    Data::NodeData* r = data->AddNode(area, node->id, record);
    if (!r) return nullptr;
    node->topology = this;
    r->bonus = Bonus::Type::None;
    data->SetNode(area, *r);
    Unit unit = SetNodeUnit(r, node);
    if (!unit) return nullptr;
    if (!nodes.Add(node->id, unit)) Utils::Warning("Topology::AddNode: node " + Num(node->id) + " was in the graph");
    ClearRoute();
    node->Show();
    return unit.get();
}

Topology::NodeUnit* Topology::AddHole(Hole* node) {
    NodeUnit* u = AddNode(node);
    if (u) AddHole(Share(u));
    return u;
}

void Topology::RemoveEdge(NodeUnit* unit) {
    if (!unit) return;
    const std::vector<int> ids = unit->data->edges;
    for (int e : ids)
        if (NodeUnit* n = Get(e)) RemoveEdge(n, unit->id());
}

void Topology::RemoveEdge(NodeUnit* unit, int edge_id) {
    if (!unit) return;
    if (Hole* obj = unit->node.get()) obj->RemoveEdge(edge_id);
    Data::RemoveNodeEdge(area, *unit->data, edge_id);
}

void Topology::ReleaseNode(NodeUnit* unit) {
    if (!unit) return;
    Hole* obj = unit->node.get();
    if (!obj) return;
    if (!Node::IsDugType(unit->type())) {
        Utils::Warning("Topology::ReleaseNode: node " + Num(unit->id()) + " is a " + Node::TypeName(unit->type()) +
                       " of the scene and stays");
        return;
    }
    --hole_count;
    obj->DestoryAcorn();
    obj->DestoryBonus();
    Data::SetNodeData(area, *unit->data);
    pools[static_cast<size_t>(NodeTypeToCategoryId[static_cast<size_t>(unit->type())])].Release(obj);
    obj->Clear();
    obj->transform()->SetParent(Pool::GetHolder(), false);
    obj->gameObject()->SetActive(false);
    unit->node = nullptr;
}

// ---- Routes -----------------------------------------------------------------------------

std::shared_ptr<Route> Topology::GetRoute(int start, int end) {
    if (start == end) {
        auto r = std::make_shared<Route>(start, end);
        r->nodes.push_back(start);
        return r;
    }
    std::shared_ptr<Route> r = routes.Find(start, end);
    if (!r) {
        r = SetRoute(start, end);
        routes.ChainOf(start, end).chain.push_back(r);
    }
    r->index = 0;
    return r;
}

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
        if (sel->prepare.done || sel->prepare.cost != top.cost) continue;
        sel->prepare.done = true;
        // The start's way is final once it is selected: done nodes never change.
        if (sel == s) break;
        const bool sel_marked = Marked(sel->data);
        for (int nid : sel->data->edges) {
            NodeUnit* n = Get(nid);
            if (!n || n == sel) continue;
            const float a = sel->prepare.cost + 1.0f;
            if (n->prepare.cost < 0.0f || n->prepare.cost > a) {
                const float before = n->prepare.cost;
                n->prepare.prev = sel;
                n->prepare.cost = a;
                if (sel_marked && Marked(n->data)) n->prepare.cost += 0.5f;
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
    for (int i = 0; i < 100; ++i) {
        NodeUnit* u = Utils::Random(dict).get();
        if (engine::Vec2::Distance(here, u->data->pos) >= 10.0f) continue;
        bool branch = u->node ? u->node->IsBranch() : u->data->edges.size() > 2;
        if (!branch) return u->id();
    }
    return -1;
}

Hole* Topology::GetOneBeforeNode(const Route& route) const {
    if (route.nodes.empty()) return nullptr;
    size_t i = route.nodes.size() >= 2 ? route.nodes.size() - 2 : 0;
    return GetNode(route.nodes[i]);
}

// ---- Start nodes and collision tests ------------------------------------------------------

bool Topology::ChkAlone(const NodeUnit* unit) const {
    if (!unit) return false;
    if (!unit->data->edges.empty()) return true;
    NodeUnit* here = MoleNode();
    return here && here->id() == unit->id();
}

bool Topology::ExistEdge(int target, const NodeUnit* unit, int hop) const {
    if (!unit || hop <= 0) return false;
    for (int e : unit->data->edges) {
        if (e == target) return true;
        if (ExistEdge(target, Get(e), hop - 1)) return true;
    }
    return false;
}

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

int Topology::SelectNearestNode(engine::Vec2 pos, bool ignore_obstacles) {
    Mole* ml = GetMole();
    const Explore::Purpose purpose = ml ? ml->explore.purpose : Explore::Purpose::None;
    const bool exploring = ml && ml->mode == Mole::Mode::Exploring && purpose != Explore::Purpose::GoUnderground &&
                           purpose != Explore::Purpose::GoGround;
    std::vector<int> skip;
    for (int counter = 4;; --counter) {
        NodeUnit* best = nullptr;
        float best_dis = 0.0f;
        for (auto& [id, unit] : nodes) {
            const Data::NodeData* r = unit->data;
            if (r->type != static_cast<int>(Type::Passage)) continue;
            if (std::find(skip.begin(), skip.end(), id) != skip.end()) continue;
            if (unit->node && GetEdgeNode(unit->node.get(), Type::MolehillConnect)) continue;
            if (area_data && Hole::HasSpecificEdge(*area_data, *r)) continue;
            if (!ChkAlone(unit.get())) continue;
            engine::Vec2 cp;
            if (!ignore_obstacles && !ChkCollision(unit.get(), pos, cp)) continue;
            if (exploring) {
                float a = static_cast<float>(TruncAngle(r->pos, pos));
                engine::Vec2 p1 = Utils::GetTargetPos(V3(r->pos), 1.0f, a);
                engine::Vec2 p2 = Utils::GetTargetPos(V3(r->pos), 2.5f, a);
                if (IsCollisionNode(p1, p2, id)) continue;
            }
            float d = engine::Vec2::Distance(r->pos, pos);
            bool replace = !best || d < best_dis ||
                           (purpose == Explore::Purpose::GoGround && best->data->pos.y >= Hole::Margin);
            if (replace) {
                best = unit.get();
                best_dis = d;
            }
        }
        if (!best) return -1;
        const Data::NodeData* r = best->data;
        Utils::Log("SelectNearestNode : " + Num(r->id) + ", cardinal=" + Num(r->cardinal_node));
        bool accepted;
        if (r->cardinal_node == r->id && r->edges.size() >= 3) {
            accepted = CleanBranch(best, r->id);
        } else if (r->branch == Data::Branch::Deived) {
            accepted = CleanBranch(best);
        } else if (r->branch == Data::Branch::Original) {
            accepted = true;
        } else {
            NodeUnit* here = MoleNode();
            accepted = here && !GetRoute(here->id(), r->id)->nodes.empty();
        }
        if (accepted) return r->id;
        skip.push_back(r->id);
        Utils::Warning("Skip : " + Num(r->id) + ", count=" + Num(counter));
        if (counter <= -1) return -1;
    }
}

int Topology::SelectNearestNodeIndoor(engine::Vec2 pos, float target_dis) const {
    NodeUnit* best = nullptr;
    float best_dis = 0.0f;
    for (auto& [id, unit] : nodes) {
        if (unit->type() == Type::Indoor) continue;
        float d = engine::Vec2::Distance(unit->data->pos, pos);
        if (d > target_dis) continue;
        if (!best || d < best_dis || best->data->pos.y >= Hole::Margin) {
            best = unit.get();
            best_dis = d;
        }
    }
    return best ? best->id() : -1;
}

// Junctions are not dissolved yet: a start node inside one is passed over.
bool Topology::CleanBranch(NodeUnit*, int) { return false; }

bool Topology::CleanBranch(NodeUnit*) { return false; }

// ---- Map grid and depth --------------------------------------------------------------------

void Topology::GetHash(engine::Vec2 pos, int& hash_x, int& hash_y) {
    hash_x = static_cast<int>((pos.x - Left) / static_cast<float>(HashKey));
    hash_y = static_cast<int>((Top - pos.y) / static_cast<float>(HashKey));
}

engine::Vec2 Topology::ReverseByHash(int hash_x, int hash_y) {
    return {static_cast<float>(hash_x * HashKey) + Left, Top - static_cast<float>(hash_y * HashKey)};
}

engine::Vec2 Topology::GetMapPer(engine::Vec2 pos) {
    return {std::clamp((pos.x - Left) / (Right - Left), 0.0f, 1.0f),
            std::clamp((pos.y - Bottom) / (Top - Bottom), 0.0f, 1.0f)};
}

int Topology::GetDepth(engine::Vec2 pos) {
    for (int i = 0; i < static_cast<int>(Depth.size()); ++i)
        if (pos.y >= Depth[static_cast<size_t>(i)]) return i;
    return static_cast<int>(Depth.size());
}

bool Topology::CanDig(engine::Vec2 pos, int& nail_level, float& depth_pos) const {
    const int band = GetDepth(pos);
    nail_level = DepthLevel[static_cast<size_t>(band)];
    depth_pos = Depth[static_cast<size_t>(band == 0 ? 0 : band - 1)];
    const int nail = data ? data->ability.nail : 0;
    return nail + 1 >= nail_level;
}

bool Topology::IsOverlapObstacles(const Utils::Circle& circle, engine::Vec2& nearest_pos) const {
    for (auto& h : obstacles) {
        Obstacles* o = h.get();
        if (!o) continue;
        engine::Vec2 p;
        if (o->IsOverlap(circle, p)) {
            nearest_pos = p;
            return true;
        }
    }
    return false;
}

// ---- Tunnel cap, node removal and clean-up ------------------------------------------------

void Topology::DoUpdate() {}

int Topology::yComper::Compare(const NodeUnit*, const NodeUnit*) const { return 0; }
void Topology::RemoveHole(bool) {}
bool Topology::IsAvailableRemove(const NodeUnit*, bool) const { return false; }
bool Topology::IsPriorityRemove(const NodeUnit*) const { return false; }
bool Topology::ChkNodeStable(const NodeUnit*) const { return false; }
bool Topology::ChkDeived(const NodeUnit*) const { return false; }
bool Topology::ChkTriangle(const NodeUnit*) const { return false; }
void Topology::RemoveHole(NodeUnit*, bool) {}
void Topology::DoRemoveHole(NodeUnit*) {}
void Topology::SetEntranceToGround(NodeUnit*) {}
bool Topology::RemoveHoleNearGround(NodeUnit*, int) { return false; }
void Topology::SetEffectCollapse(engine::Vec2) {}
void Topology::RemoveHoleAll(int, bool) {}
void Topology::CleanupUnknownHoles(bool) {}
void Topology::CleanupHoleAll() {}
void Topology::Cleanup() {}
void Topology::UnsetCardinal(NodeUnit*) {}
void Topology::UnsetBranch(NodeUnit*) {}
void Topology::ConnectDerived(NodeUnit*) {}
void Topology::ClearBranch(NodeUnit*) {}
bool Topology::IsAvailableMoleRemove(NodeUnit*) { return false; }

// ---- Surface: entrances, molehills, path samples -------------------------------------------

// ---- Items in the world----------------------------------------

void Topology::SetLostItems() {}

// ---- Warps, hindrances, map cells and districts------------------------------

// ---- Entrance popups and indoor areas --------------------------------------------------------

MOLE_COMPONENT(Topology);
