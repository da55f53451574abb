#include "world/Topology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "engine/Audio.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "town/Bonus.h"
#include "town/Car.h"
#include "town/Hindrance.h"
#include "town/Human.h"
#include "town/Obstacles.h"
#include "town/Train.h"
#include "ui/ErrorMsg.h"
#include "world/Acorn.h"
#include "ui/SoundManager.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Indoor.h"
#include "world/Elevator.h"
#include "world/Fish.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"
#include "world/Mole.h"
#include "world/Nest.h"
#include "world/Popup.h"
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

    InitHindrance();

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

    if (data->IsAcheved(Data::Key::GetOpeningAcorn)) SetItemPosAll();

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

    InitPopup();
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
    if (!ml) return true;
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
    if (speed != Molehill::OpenSpeed::Immediatte) SoundManager::PlaySe(SoundManager::SeType::Digging_2);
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

bool Topology::CleanBranch(NodeUnit* nearest_node, int cardinal_node) {
    Utils::Warning("CleanBranch : " + Num(nearest_node->id()) + ", cardinal=" + Num(cardinal_node));
    NodeUnit* deived = nullptr;
    std::vector<NodeUnit*> originals;
    for (auto& [id, unit] : nodes) {
        if (unit->data->cardinal_node != cardinal_node) continue;
        if (unit->data->branch == Data::Branch::Deived) deived = unit.get();
        else if (unit->data->branch == Data::Branch::Original) originals.push_back(unit.get());
    }
    std::vector<Unit> remove;
    if (deived) {
        for (int e : deived->data->edges) {
            NodeUnit* m = Get(e);
            if (!m || m == nearest_node || m->data->branch == Data::Branch::Original) continue;
            if (!IsAvailableMoleRemove(m)) return false;
            remove.push_back(Share(m));
        }
        if (!IsAvailableMoleRemove(deived)) return false;
        remove.push_back(Share(deived));
    }
    for (const Unit& u : remove) RemoveHole(u.get(), false);
    for (NodeUnit* o : originals)
        if (!o->gone) WriteMarks(o, Data::Branch::None, -1, nullptr);
    ClearRoute();
    return true;
}

bool Topology::CleanBranch(NodeUnit* nearest_node) {
    NodeUnit* c = Get(nearest_node->data->cardinal_node);
    if (!c) {
        // The junction is gone already: only the marks are left to clear.
        Utils::Warning("CleanBranch(deived) : " + Num(nearest_node->id()) + ", cardinal missing");
        WriteMarks(nearest_node, Data::Branch::None, -1, nullptr);
        return true;
    }
    Utils::Warning("CleanBranch(deived) : " + Num(nearest_node->id()) + ", cardinal=" + Num(c->id()));
    if (!IsAvailableMoleRemove(c)) return false;
    std::vector<Unit> remove{Share(c)};
    for (auto& [id, unit] : nodes) {
        if (unit->data->cardinal_node != c->id() || unit->data->branch != Data::Branch::Original) continue;
        if (!IsAvailableMoleRemove(unit.get())) return false;
        remove.push_back(unit);
    }
    const std::vector<int> edges = nearest_node->data->edges;
    for (int e : edges) {
        const bool listed = std::any_of(remove.begin(), remove.end(), [e](const Unit& u) { return u && u->id() == e; });
        if (!listed) continue;
        if (Hole* n = nearest_node->node.get()) n->RemoveEdge(e);
    }
    WriteMarks(nearest_node, Data::Branch::None, -1, nullptr);
    for (const Unit& u : remove) {
        if (!u || u->gone) continue;
        u->data->cardinal_node = -1;
        u->data->branch = Data::Branch::None;
        RemoveHole(u.get(), false);
    }
    return true;
}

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

void Topology::DoUpdate() {
    const float dt = engine::Time::deltaTime();
    if (!Data::IsDeter()) {
        const int count = hole_count;
        elapsed_time += dt;
        if (elapsed_time >= RemoveLimit) {
            elapsed_time = 0.0f;
            RemoveHole(false);
            SetLostItems();
        }
        if (hole_count == count) Bonus::Update(this);
        if (Manager::GetUntouchedTime() < UntouchedArrowTime) Acorn::Update();
    }
    unknown_hole_remove_time += dt;
    Mole* ml = GetMole();
    if (ml && ml->state == Mole::State::Stay && ml->mode == Mole::Mode::Free && !ml->prepare_molehill &&
        unknown_hole_remove_time >= UnknownHoleRemoveTime) {
        unknown_hole_remove_time = 0.0f;
        CleanupUnknownHoles(false);
    }
}

int Topology::yComper::Compare(const NodeUnit* a, const NodeUnit* b) const {
    const engine::Vec2 m = t ? t->LocalPos(t->GetMole()) : engine::Vec2{};
    const float da = a ? engine::Vec2::Distance(m, a->pos()) : std::numeric_limits<float>::max();
    const float db = b ? engine::Vec2::Distance(m, b->pos()) : std::numeric_limits<float>::max();
    return da < db ? -1 : (da > db ? 1 : 0);
}

void Topology::RemoveHole(bool remove_triangle) {
    remove_holes.clear();
    prior_remove_holes.clear();
    if (hole_count < CapMin) return;
    for (auto& [id, unit] : holes) {
        if (!IsAvailableRemove(unit.get(), remove_triangle)) continue;
        (IsPriorityRemove(unit.get()) ? prior_remove_holes : remove_holes).push_back(unit);
    }
    if (!remove_holes.empty() || !prior_remove_holes.empty()) {
        comper.t = this;
        std::stable_sort(remove_holes.begin(), remove_holes.end(),
                         [this](const Unit& a, const Unit& b) { return comper.Compare(a.get(), b.get()) < 0; });
        for (int i = static_cast<int>(remove_holes.size()) - 1; i >= 0 && hole_count >= Data::NodeData::Limit; --i) {
            if (i >= static_cast<int>(remove_holes.size())) break;
            const Unit u = remove_holes[static_cast<size_t>(i)];
            RemoveHole(u.get(), false);
        }
        const std::vector<Unit> prior = prior_remove_holes;
        for (const Unit& u : prior) RemoveHole(u.get(), false);
    } else if (!remove_triangle && hole_count >= Data::NodeData::Limit + 1) {
        RemoveHole(true);
    }
}

bool Topology::IsAvailableRemove(const NodeUnit* unit, bool remove_triangle) const {
    if (!ChkNodeStable(unit)) return false;
    Mole* ml = GetMole();
    const Data::NodeData& r = *unit->data;
    if (ml && ml->ExistRouteNode(r.id)) return false;
    const Type t = unit->type();
    if (t != Type::Passage && t != Type::MolehillConnect) return false;
    const bool connector = t == Type::MolehillConnect;
    if (r.cardinal_node == r.id && !connector && r.edges.size() >= 2) return false;
    if (r.edges.size() >= 2 && !ChkDeived(unit) && !connector) {
        if (!remove_triangle) return false;
        if (r.branch == Data::Branch::None && !ChkTriangle(unit)) return false;
    }
    return Consents(unit);
}

bool Topology::ChkNodeStable(const NodeUnit* unit) const {
    if (!unit || unit->gone) return false;
    if (!unit->data->stable) return true;
    Mole* ml = GetMole();
    const bool digging = ml && ml->digging_node && ml->digging_node->id == unit->id();
    return unit->data->edges.empty() && !digging;
}

bool Topology::ChkDeived(const NodeUnit* unit) const {
    const Data::NodeData& r = *unit->data;
    if (r.branch != Data::Branch::Deived) return false;
    if (r.edges.size() < 2) return true;
    for (int e : r.edges) {
        const NodeUnit* n = Get(e);
        if (!n) return false;
        if (e == r.cardinal_node) continue;
        if (n->data->branch != Data::Branch::Original || n->data->cardinal_node != r.cardinal_node) return false;
    }
    return true;
}

bool Topology::ChkTriangle(const NodeUnit* unit) const {
    const Data::NodeData& r = *unit->data;
    if (r.edges.size() != 2) return false;
    const NodeUnit* a = Get(r.edges[0]);
    const NodeUnit* b = Get(r.edges[1]);
    return a && b && ExistEdge(b->id(), a, 1) && ExistEdge(a->id(), b, 1);
}

bool Topology::IsPriorityRemove(const NodeUnit* unit) const {
    const Data::NodeData& r = *unit->data;
    if (r.edges.empty()) return true;
    if (r.edges.size() == 1 && unit->type() == Type::MolehillConnect) return true;
    if (r.branch != Data::Branch::Deived) return false;
    for (int e : r.edges) {
        if (e == r.cardinal_node) continue;
        const NodeUnit* n = Get(e);
        if (n && n->data->branch == Data::Branch::None) return false;
    }
    return true;
}

Topology::NodeUnit* Topology::EntranceOf(const Molehill* molehill) const {
    if (!molehill || !molehill->entrance) return nullptr;
    NodeUnit* e = Get(molehill->entrance->id);
    return e && e->type() == Type::Entrance ? e : nullptr;
}

bool Topology::Consents(const NodeUnit* unit) const {
    Mole* ml = GetMole();
    return !ml || ml->IsAvailableRemoveNode(unit);
}

void Topology::RemoveMolehillPlain(NodeUnit* connector, Molehill* molehill) {
    NodeUnit* m = molehill ? Get(molehill->id) : nullptr;
    if (m && m->node.get() != molehill) m = nullptr;
    if (!Consents(connector) || (m && !Consents(m))) return;
    Utils::Warning("Topology: molehill " + Num(m ? m->id() : -1) + " has no entrance; removed as plain nodes");
    DoRemoveHole(connector);
    if (m) DoRemoveHole(m);
}

void Topology::RemoveHole(NodeUnit* unit, bool force) {
    if (!unit || unit->gone) return;
    if (!force && !ChkNodeStable(unit)) return;
    const Unit keep = Share(unit);
    if (unit->type() == Type::MolehillConnect && unit->node) {
        auto* k = dynamic_cast<MolehillConnect*>(unit->node.get());
        Molehill* m = k ? k->molehill.get() : nullptr;
        if (NodeUnit* e = EntranceOf(m)) SetEntranceToGround(e);
        else if (m) RemoveMolehillPlain(unit, m);
        else DoRemoveHole(unit);
        return;
    }
    auto* kc = dynamic_cast<MolehillConnect*>(GetEdgeNode(unit->node.get(), Type::MolehillConnect));
    if (NodeUnit* en = EntranceOf(kc ? kc->molehill.get() : nullptr)) SetEntranceToGround(en);
    else DoRemoveHole(unit);
}

void Topology::DoRemoveHole(NodeUnit* unit) {
    if (!unit || unit->gone) return;
    const Unit keep = Share(unit);
    const Type t = unit->type();
    const int id = unit->id();
    if (t == Type::Ground || t == Type::Entrance) {
        Utils::Error("Error! remove ground=" + Num(id));
        return;
    }
    const Data::NodeData& r = *unit->data;
    if (r.cardinal_node == id) UnsetCardinal(unit);
    else if (r.branch == Data::Branch::Original) ConnectDerived(unit);
    else if (r.branch == Data::Branch::Deived) UnsetBranch(Get(holes, r.cardinal_node));
    RemoveEdge(unit);
    RemoveNodeUnit(t, unit);
    nodes.Remove(id);
    holes.Remove(id);
    // A node that lost its free stop to a junction may still be filed as one.
    const bool free_stop = CanFreeStop(unit);
    RemoveFreeStopNode(id);
    if (free_stop && data) data->SetNodeFreeStop(area, id, false);
    if (t != Type::Molehill && t != Type::MolehillConnect) SetEffectCollapse(unit->pos());
    ReleaseNode(unit);
    unit->gone = true;
    unit->last = *unit->data;
    if (data) {
        data->RemoveNode(area, id);
        data->ReleaseId(area, id);
    }
    unit->data = &unit->last;
    ClearRoute();
    std::erase_if(remove_holes, [unit](const Unit& u) { return u.get() == unit; });
}

void Topology::SetEntranceToGround(NodeUnit* entrance) {
    if (!entrance || entrance->gone || !Consents(entrance)) return;
    Utils::Warning("SetEntranceToGround : " + Num(entrance->id()));
    const Unit keep = Share(entrance);
    auto* g = dynamic_cast<Ground*>(entrance->node.get());
    if (g && g->molehill) {
        Molehill* mh = g->molehill.get();
        NodeUnit* m = Get(mh->id);
        if (m && m->node.get() != mh) m = nullptr;
        NodeUnit* k = mh->connect ? Get(mh->connect->id) : nullptr;
        Hole* below = k ? GetEdgeNode(k->node.get(), Type::Passage) : nullptr;
        NodeUnit* p = below ? Get(below->id) : nullptr;
        if ((k && !Consents(k)) || (m && !Consents(m)) || (p && !Consents(p))) return;
        near_ground_hash.clear();
        near_ground_order.clear();
        if (p && !RemoveHoleNearGround(p, 4)) return;
        const std::vector<int> shaft = near_ground_order;
        for (int id : shaft) DoRemoveHole(Get(holes, id));
        if (k) DoRemoveHole(k);
        if (m) DoRemoveHole(m);
        g->Demotion();
    }
    if (g) g->CopyTo(*entrance->data);
    else entrance->data->type = static_cast<int>(Type::Ground);
    Data::SetNodeData(area, *entrance->data);
    RemoveEntranceNode(entrance->id());
    if (keep) AddGroundNode(keep);
    const std::vector<int> edges = entrance->data->edges;
    if (edges.size() >= 2) {
        NodeUnit* a = Get(edges[0]);
        NodeUnit* b = Get(edges[1]);
        if (a && b) {
            RemoveEdge(a, b->id());
            RemoveEdge(b, a->id());
        }
    }
    ClearRoute();
}

bool Topology::RemoveHoleNearGround(NodeUnit* unit, int hop) {
    if (!unit || hop <= 0 || near_ground_hash.count(unit->id())) return true;
    near_ground_hash.insert(unit->id());
    near_ground_order.push_back(unit->id());
    const std::vector<int> edges = unit->data->edges;
    for (int e : edges) {
        NodeUnit* n = Get(e);
        if (!n || n->type() != Type::Passage || n->pos().y < Hole::Margin) continue;
        if (!Consents(n)) return false;
        RemoveHoleNearGround(n, hop - 1);
    }
    return true;
}

void Topology::SetEffectCollapse(engine::Vec2 pos) {
    engine::Object* parent = manager_obj ? manager_obj.get() : transform();
    engine::Object* obj = Utils::Load("Prefab/effect_dirt", parent);
    if (!obj) return;
    if (auto* a = obj->GetComponent<engine::AudioSource>()) {
        a->volume = data ? data->settings.se_volume : 1.0f;
        a->Play();
    }
    const engine::Vec3 lp = obj->localPosition();
    obj->SetLocalPosition({pos.x, pos.y + 0.5f, lp.z});
    if (auto* ps = obj->GetComponent<engine::ParticleSystem>()) {
        engine::Handle<engine::Object> h(obj);
        ps->onStopped.push_back([h] {
            if (h) engine::World::Destroy(h.get());
        });
        if (!ps->isPlaying()) ps->Play();
    } else {
        engine::World::Destroy(obj);
    }
}

void Topology::RemoveHoleAll(int node_id, bool first_time) {
    if (first_time) removed.clear();
    NodeUnit* unit = Get(node_id);
    if (!unit) return;
    const Unit keep = Share(unit);
    removed.insert(node_id);
    const std::vector<int> edges = unit->data->edges;
    for (int e : edges)
        if (!removed.count(e)) RemoveHoleAll(e, false);
    if (unit->gone) return;
    const Type t = unit->type();
    if (t != Type::Ground && t != Type::Entrance && t != Type::Indoor && unit->node) RemoveHole(unit, false);
}

void Topology::CleanupUnknownHoles(bool force) {
    if (!HoleHolder) return;
    std::vector<Hole*> list;
    Utils::SetList<Hole>(HoleHolder.get(), list);
    Mole* ml = GetMole();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Hole* h = *it;
        const NodeUnit* u = Get(holes, h->id);
        if (u && u->node.get() == h) continue;  // part of the graph, forced or not
        if (!force) SetEffectCollapse(h->MPos());
        const Type t = h->type;
        const bool pooled = Node::IsDugType(t);
        h->DestoryAcorn();
        h->DestoryBonus();
        h->Clear();
        if (ml && ml->digging_node.get() == h) ml->digging_node = nullptr;
        if (pooled) {
            pools[static_cast<size_t>(NodeTypeToCategoryId[static_cast<size_t>(t)])].Release(h);
            --hole_count;
        }
        h->transform()->SetParent(Pool::GetHolder(), false);
        h->gameObject()->SetActive(false);
    }
}

void Topology::CleanupHoleAll() {
    remove_holes.clear();
    for (auto& [id, unit] : holes)
        if (unit->type() == Type::Passage || unit->type() == Type::MolehillConnect) remove_holes.push_back(unit);
    for (int i = static_cast<int>(remove_holes.size()) - 1; i >= 0 && !remove_holes.empty(); --i) {
        if (i >= static_cast<int>(remove_holes.size())) continue;
        const Unit u = remove_holes[static_cast<size_t>(i)];
        RemoveHole(u.get(), true);
    }
    CleanupUnknownHoles(true);
}

void Topology::Cleanup() {
    Utils::Warning("Cleanup");
    if (Mole* ml = GetMole()) ml->Cleanup();
    CleanupHoleAll();
}

Hole* Topology::LoadPassage(const std::string& path) {
    engine::Object* obj = Utils::Load(path, HoleHolder ? HoleHolder.get() : transform());
    Hole* hole = obj ? obj->GetComponent<Hole>() : nullptr;
    const int id = hole && data ? data->UseId(area) : -1;
    if (id == -1) {
        Utils::Warning("Topology: no passage made from " + path);
        if (obj) engine::World::Destroy(obj);
        return nullptr;
    }
    hole->Clear();
    hole->SetType(Type::Passage);
    hole->id = id;
    SetNodeName(hole, Type::Passage);
    hole->Init(data, this);
    ++hole_count;
    return hole;
}

// ---- Junction repairs ------------------------------------------------------------------------

void Topology::SaveNode(Hole* h) {
    if (!h) return;
    if (NodeUnit* u = Get(h->id)) {
        h->CopyTo(*u->data);
        Data::SetNodeData(area, *u->data);
    }
}

void Topology::Link(NodeUnit* from, NodeUnit* to) {
    if (!from || !to || from == to) return;
    if (Hole* a = from->node.get(); a && to->node) {
        a->AddEdge(to->node.get());
        a->CopyTo(*from->data);
    } else if (std::find(from->data->edges.begin(), from->data->edges.end(), to->id()) == from->data->edges.end()) {
        from->data->edges.push_back(to->id());
    }
    Data::SetNodeData(area, *from->data);
}

void Topology::WriteMarks(NodeUnit* unit, Data::Branch branch, int cardinal, bool* free_stop) {
    if (!unit) return;
    if (Hole* n = unit->node.get()) {
        n->branch = branch;
        n->cardinal_node = cardinal;
        if (free_stop) n->can_free_stop = *free_stop;
        n->CopyTo(*unit->data);
    } else {
        unit->data->branch = branch;
        unit->data->cardinal_node = cardinal;
        if (free_stop) unit->data->can_free_stop = *free_stop;
    }
    Data::SetNodeData(area, *unit->data);
}

void Topology::UnsetCardinal(NodeUnit* cardinal_node) {
    if (!cardinal_node || cardinal_node->gone) return;
    const int c = cardinal_node->id();
    bool self = false;
    std::vector<NodeUnit*> members;
    for (auto& [id, unit] : holes)
        if (unit->data->cardinal_node == c) members.push_back(unit.get());
    for (NodeUnit* u : members) {
        self |= u == cardinal_node;
        ClearBranch(u);
    }
    if (!self) ClearBranch(cardinal_node);
}

void Topology::ClearBranch(NodeUnit* unit) {
    bool free_stop = true;
    WriteMarks(unit, Data::Branch::None, -1, &free_stop);
}

void Topology::UnsetBranch(NodeUnit* cardinal_node) {
    if (!cardinal_node || cardinal_node->gone) return;
    UnsetCardinal(cardinal_node);
    WriteMarks(cardinal_node, cardinal_node->node ? cardinal_node->node->branch : cardinal_node->data->branch, -1,
               nullptr);
}

void Topology::ConnectDerived(NodeUnit* unit) {
    const int c = unit->data->cardinal_node;
    if (c == -1) return;
    NodeUnit* cn = Get(holes, c);
    if (!cn || cn->data->edges.size() > 1) return;
    UnsetCardinal(cn);
    const std::vector<int> edges = unit->data->edges;
    for (int e : edges) {
        NodeUnit* n = Get(holes, e);
        if (!n || n->data->branch != Data::Branch::Deived) continue;
        Link(n, cn);
        Link(cn, n);
    }
}

bool Topology::IsAvailableMoleRemove(NodeUnit* unit) {
    if (!unit) return false;
    Mole* ml = GetMole();
    if (ml && ml->digging_node && ml->digging_node->id == unit->id()) {
        Utils::Warning("IsAvailableMoleRemove : digging_node=" + Num(unit->id()));
        return false;
    }
    if (NodeUnit* here = MoleNode()) {
        const auto r = GetRoute(here->id(), unit->id());
        if (!r->nodes.empty() && std::find(r->nodes.begin(), r->nodes.end(), unit->id()) != r->nodes.end()) {
            Utils::Warning("IsAvailableMoleRemove : in Routes : " + Num(unit->id()));
            return false;
        }
    }
    return !ml || ml->IsAvailableRemoveNodeForce(unit);
}

// ---- Surface: entrances, molehills, path samples -------------------------------------------

namespace {
// The first two neighbours of a ground node, in edge order, other than `skip`.
std::vector<Hole*> SurfaceNeighbours(const Topology* t, const Hole* g, int skip) {
    std::vector<Hole*> out;
    for (auto& e : g->edges) {
        if (e.id == skip) continue;
        if (Hole* n = t->GetNode(e.id)) out.push_back(n);
        if (out.size() == 2) break;
    }
    return out;
}
}  // namespace

Molehill* Topology::SelectEntranceCandicate(NodeUnit* candidate) {
    auto* g = candidate ? dynamic_cast<Ground*>(candidate->node.get()) : nullptr;
    if (!g || !data || candidate->type() != Type::Ground) {
        Utils::Warning("SelectEntranceCandicate: node " + Num(candidate ? candidate->id() : -1) +
                       " is no ground node");
        return nullptr;
    }
    // A molehill and its connector take two ids.
    if (!area_data || area_data->unused.size() < 2) {
        Utils::Warning("SelectEntranceCandicate: not enough node ids for a molehill");
        return nullptr;
    }
    const Unit unit = Share(candidate);
    if (!unit) {
        Utils::Warning("SelectEntranceCandicate: node " + Num(candidate->id()) + " is not in the graph");
        return nullptr;
    }
    g->SetEntrance();
    RemoveGroundNode(unit->id());
    RemoveFreeStopNode(unit->id());
    unit->data->can_free_stop = false;
    SetEntranceNode(unit);

    Molehill* hill = AddMolehill(g);
    g->molehill = hill;
    // The surface path stays walkable past the entrance.
    std::vector<Hole*> side = SurfaceNeighbours(this, g, hill ? hill->id : -1);
    if (side.size() == 2) {
        side[0]->AddEdge(side[1]);
        side[1]->AddEdge(side[0]);
    }
    if (hill) g->AddEdge(hill);

    SaveNode(g);
    SaveNode(hill);
    for (size_t i = 0; i < g->edges.size() && i < 2; ++i) SaveNode(GetNode(g->edges[i].id));
    ClearRoute();
    return hill;
}

Molehill* Topology::AddMolehill(Hole* entrance) {
    if (!entrance) return nullptr;
    const engine::Vec2 at = entrance->MPos();
    auto* hill = dynamic_cast<Molehill*>(CreateNode(Type::Molehill, -1));
    if (!hill) return nullptr;
    Utils::SetPosition(hill->transform(), engine::Vec2{at.x, at.y - 1.0f});
    hill->Init(data, this);
    hill->AddEdge(entrance);
    AddHole(hill);

    auto* connect = dynamic_cast<MolehillConnect*>(CreateNode(Type::MolehillConnect, -1));
    if (connect) {
        Utils::SetPosition(connect->transform(), engine::Vec2{at.x, at.y - 2.0f});
        connect->transform()->SetLocalEulerZ(90.0f);
        connect->Init(data, this);
        connect->AddEdge(hill);
        connect->molehill = hill;
        AddHole(connect);
    }
    hill->entrance = dynamic_cast<Ground*>(entrance);
    hill->connect = connect;
    hill->AddEdge(connect);
    hill->Close();
    return hill;
}

void Topology::UnsetEntranceCandicate(NodeUnit* candidate, Molehill* molehill) {
    if (!molehill) return;  // nothing was made
    auto* g = candidate ? dynamic_cast<Ground*>(candidate->node.get()) : nullptr;
    // Only the entrance that made this molehill is given back.
    if (!g || g->molehill.get() != molehill) {
        Utils::Warning("UnsetEntranceCandicate: node " + Num(candidate ? candidate->id() : -1) +
                        " is not the entrance of molehill " + Num(molehill->id));
        return;
    }
    const Unit unit = Share(candidate);
    if (!unit) return;
    const int hill_id = molehill->id;
    if (Hole* connect = molehill->connect.get())
        if (NodeUnit* u = Get(connect->id)) DoRemoveHole(u);
    if (NodeUnit* u = Get(hill_id)) DoRemoveHole(u);

    g->Demotion();
    AddGroundNode(unit);
    if (CanFreeStop(unit.get())) {
        unit->data->can_free_stop = true;
        AddFreeStopNode(unit);
    }
    RemoveEntranceNode(unit->id());

    std::vector<Hole*> side = SurfaceNeighbours(this, g, hill_id);
    if (side.size() == 2) {
        RemoveEdge(Get(side[0]->id), side[1]->id);
        RemoveEdge(Get(side[1]->id), side[0]->id);
    }
    SaveNode(g);
    for (Hole* n : side) SaveNode(n);
    ClearRoute();
}

void Topology::ReadSampleMolehillHole(Hole* molehill) {
    if (sample) ReleaseSample();
    auto* hill = dynamic_cast<Molehill*>(molehill);
    Hole* connect = hill ? static_cast<Hole*>(hill->connect.get()) : nullptr;
    if (!connect) {
        Utils::Warning("ReadSampleMolehillHole: no connector below " + Num(molehill ? molehill->id : -1));
        return;
    }
    const engine::Vec2 c = LocalPos(connect->transform());
    sample = std::make_shared<Nest>();
    sample->ReadSample(transform(), "molehill_hole", {c.x, c.y - 1.0f}, false);
}

Hole* Topology::GetSample() const { return sample ? sample->GetSample() : nullptr; }

void Topology::RemoveSampleTop() {
    if (sample) sample->RemoveTop();
}

void Topology::ReleaseSample() {
    if (!sample) return;
    sample->ReleaseSample();
    sample = nullptr;
}

// ---- Leaves of the ground nodes ------------------------------------------------------------

std::vector<Leaf::Meta> Topology::GetLeafMeta(int node_id) const {
    std::vector<Leaf::Meta> out;
    for (const Leaf::Meta& m : leaf_meta)
        if (m.node_id == node_id) out.push_back(m);
    return out;
}

void Topology::RemoveLeafMeta(int node_id) {
    std::erase_if(leaf_meta, [node_id](const Leaf::Meta& m) { return m.node_id == node_id; });
}

// ---- Items in the world----------------------------------------

void Topology::SetItemPosAll() {
    if (!data) return;
    for (int i = 0; i < Item::Count; ++i) {
        const auto type = static_cast<Item::Type>(i);
        if (Item::GetArea(type) == Data::Area::Type::None) continue;
        if (Item::GetTerritory(type) == Territory::Type::None && Item::ChkCond(type)) {
            const Territory::Type t = Item::GetRandomTerritories();
            Item::SetTerritory(type, t);
            data->SetItemTerritory(type, t);
        }
        SetItemPos(type, true);
    }
}

void Topology::TriggerKey(Data::Key key) {
    if (Item::HasCond(key)) SetItemPosAll();
}

bool Topology::SetItemPos(Item::Type type, bool ignore_lost_item) {
    const int i = static_cast<int>(type);
    if (!data || i < 0 || i >= Item::Count) return true;
    if (Item::GetArea(type) == Data::Area::Type::None) return true;
    const Data::ItemData& record = data->items[static_cast<size_t>(i)];
    if (record.achieved == 1) return true;
    // An item never has two objects on the map.
    if (GetItem(type)) return true;
    if (record.exist == 1) {
        AppearItem(type, record.pos);
        return true;
    }
    if (!Item::ChkCond(type)) return false;

    const Territory::Type tt = Item::GetTerritory(type);
    Territory* territory = GetTerritory(tt);
    if (!territory || !territory->CanDraw()) {
        // Nothing to draw a point from: retrying would not help.
        Utils::Warning("SetItemPos : territory " + Num(static_cast<int>(tt)) + " of " + Item::TypeName(type) +
                       " has no rectangle to place it in; skipped");
        return false;
    }
    const engine::Vec2 mole_pos = LocalPos(GetMole());
    for (int n = 0; n < ItemPosTries; ++n) {
        const engine::Vec2 p = territory->GetRandomPos();
        if (!ChkItemPos(type, p)) continue;
        if (tt == Territory::Type::Opening) {
            const float r = OpeningRange[n < 50 ? 0 : n < 80 ? 1 : 2];
            if (engine::Vec2::Distance(p, mole_pos) > r) continue;
        }
        AppearItem(type, p);
        return true;
    }
    if (ignore_lost_item && std::find(lost_items.begin(), lost_items.end(), type) == lost_items.end())
        lost_items.push_back(type);
    return false;
}

bool Topology::ChkItemPos(Item::Type type, engine::Vec2 pos) {
    const Territory::Type tt = Item::GetTerritory(type);
    const bool indoor = Territory::IsIndoor(tt);
    if (!indoor) {
        for (auto& [id, unit] : holes)
            if (engine::Vec2::Distance(unit->pos(), pos) < Item::SafeDistance) return false;
        if (IsOverlapWarp(pos)) return false;
    }
    for (const Data::ItemData* r : map_items) {
        if (r->exist != 1 || r->achieved == 1) continue;
        if (Item::GetTerritory(static_cast<Item::Type>(r->type)) != tt) continue;
        if (engine::Vec2::Distance(r->pos, pos) < Item::SafeDistance) return false;
    }
    if (!indoor) {
        chk_item_circle.center = pos;
        engine::Vec2 nearest;
        if (IsOverlapObstacles(chk_item_circle, nearest)) return false;
    }
    Acorn::ForceRemoved(pos);
    return true;
}

Item* Topology::AppearItem(Item::Type type, engine::Vec2 pos) {
    const int i = static_cast<int>(type);
    if (!data || i < 0 || i >= Item::Count) return nullptr;
    Data::ItemData* record = &data->items[static_cast<size_t>(i)];
    map_items.push_back(record);
    if (record->exist != 1) data->AppearItem(type, pos);
    Item* item = Item::Create(type, pos, transform());
    if (item) items.emplace_back(item);
    return item;
}

void Topology::ReappearItem(Item::Type type) {
    const int i = static_cast<int>(type);
    if (!data || i < 0 || i >= Item::Count) return;
    const Data::ItemData& record = data->items[static_cast<size_t>(i)];
    Item* item = GetItem(type);
    if (!item) {
        if (record.exist == 1) {
            item = AppearItem(type, record.pos);
        } else {
            // No stored place to go back to: a new one, as any placement.
            Utils::Warning("ReappearItem : " + std::string(Item::TypeName(type)) + " has no stored position");
            if (SetItemPos(type, true)) item = GetItem(type);
        }
    }
    if (item) item->Disabled();
}

void Topology::SetLostItems() {
    for (size_t n = lost_items.size(); n-- > 0;) {
        if (n >= lost_items.size()) continue;
        if (SetItemPos(lost_items[n], false)) lost_items.erase(lost_items.begin() + static_cast<std::ptrdiff_t>(n));
    }
}

engine::Vec2 Topology::GetItemPos(Item::Type type) const {
    const int i = static_cast<int>(type);
    if (!data || i < 0 || i >= Item::Count) return {};
    return data->items[static_cast<size_t>(i)].pos;
}

Item* Topology::ContactItem() {
    Mole* ml = GetMole();
    if (!ml) return nullptr;
    const engine::Vec2 body = LocalPos(ml);
    MoleParts* beak_part = ml->Parts(MoleParts::Type::Beak);
    const engine::Vec2 beak = beak_part ? beak_part->Mpos() : body;
    for (auto& h : items) {
        Item* item = h.get();
        if (!item || item->IsDisabled()) continue;
        const engine::Vec2 p = item->Pos();
        if (engine::Vec2::Distance(p, body) < Item::ContactDistance ||
            engine::Vec2::Distance(p, beak) < Item::ContactDistance) {
            Utils::Warning(std::string("contact! : ") + Item::TypeName(item->type));
            return item;
        }
    }
    return nullptr;
}

void Topology::RemoveItem(Item* p) {
    if (!p) return;
    const int i = static_cast<int>(p->type);
    if (data && i >= 0 && i < Item::Count) {
        const Data::ItemData* record = &data->items[static_cast<size_t>(i)];
        auto r = std::find(map_items.begin(), map_items.end(), record);
        if (r != map_items.end()) map_items.erase(r);
    }
    auto it = std::find_if(items.begin(), items.end(), [p](const engine::Handle<Item>& h) { return h.get() == p; });
    if (it != items.end()) items.erase(it);
    p->Dispose();
}

void Topology::RemoveItem(Item::Type type) { RemoveItem(GetItem(type)); }

Item* Topology::GetItem(Item::Type type) const {
    for (auto& h : items)
        if (Item* item = h.get(); item && item->type == type) return item;
    return nullptr;
}

bool Topology::IsOverlapWarp(engine::Vec2 pos) const {
    if (!area_data) return false;
    for (size_t i = 0; i < warps.size() && i < area_data->warp.achieved.size(); ++i) {
        if (area_data->warp.achieved[i] == 1) continue;
        engine::Object* w = warps[i].get();
        if (w && engine::Vec2::Distance(LocalPos(w), pos) < WarpSafeDistance) return true;
    }
    return false;
}

Territory* Topology::GetTerritory(Territory::Type type) const {
    for (auto& h : territories)
        if (Territory* t = h.get(); t && t->type == type) return t;
    return nullptr;
}

// ---- Warps, hindrances, map cells and districts------------------------------

namespace {
const char* WarpName(Data::WarpData::Type t) {
    static constexpr std::array<const char*, Data::WarpData::Count> names{
        "Home", "Neighbor", "Forest", "UndergroundParking", "Park", "Store",
        "Sea", "Sewer", "SubwayHome", "Subway", "SubwayLower"};
    const int i = static_cast<int>(t);
    return i >= 0 && i < Data::WarpData::Count ? names[static_cast<size_t>(i)] : "None";
}
}  // namespace

void Topology::InitHindrance() {
    Hindrance::Init(data);
    hindrances.clear();
    engine::Object* holder = manager_obj ? manager_obj->Find("Hindrance") : nullptr;
    if (!holder) holder = transform()->Find("Hindrance");
    std::vector<Hindrance*> found;
    Utils::SetList<Hindrance>(holder, found);
    for (Hindrance* h : found) hindrances.emplace_back(h);
    for (size_t i = hindrances.size(); i-- > 0;) {
        Hindrance* h = hindrances[i].get();
        if (Hindrance::ChkCond(h->type)) {
            h->Removed();
            hindrances.erase(hindrances.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        h->Init();
        // A standing hindrance's shape blocks digging like the other obstacles.
        Obstacles* o = h->obstacles.get();
        if (o && std::none_of(obstacles.begin(), obstacles.end(), [o](const auto& e) { return e.get() == o; })) {
            o->Init();
            obstacles.emplace_back(o);
        }
    }
}

Data::WarpData::Type Topology::ContactWarp() {
    Mole* ml = GetMole();
    if (!ml) return Data::WarpData::Type::None;
    const engine::Vec2 here = LocalPos(ml);
    for (int i = 0; i < static_cast<int>(warps.size()) && i < WarpCount; ++i) {
        engine::Object* w = warps[static_cast<size_t>(i)].get();
        if (!w || !w->activeSelf()) continue;
        if (engine::Vec2::Distance(here, LocalPos(w)) >= 1.5f) continue;
        const auto type = static_cast<Data::WarpData::Type>(i);
        Utils::Warning(std::string("find warp : ") + WarpName(type));
        w->SetActive(false);
        if (i != 0 && area_data && area_data->warp.achieved[0] != 1 && warps[0]) warps[0]->SetActive(true);
        return type;
    }
    return Data::WarpData::Type::None;
}

bool Topology::Warp(Data::WarpData::Type type) {
    const int i = static_cast<int>(type);
    Mole* ml = GetMole();
    if (i < 0 || i >= WarpCount || i >= static_cast<int>(warps.size()) || !ml || !data) {
        Utils::Warning("Warp : no warp place " + Num(i));
        return false;
    }
    const int a = Data::WarpData::GetArea(type);
    const int node_id = Data::WarpData::GetNodeId(type);
    engine::Object* marker = warps[static_cast<size_t>(i)].get();
    if (a == static_cast<int>(Indoor::Area::None) && !marker) {
        Utils::Warning(std::string("Warp : ") + WarpName(type) + " has no marker");
        return false;
    }
    if (a != static_cast<int>(Indoor::Area::None)) {
        // Refused before anything is cleared: an arrival that cannot be reached.
        NodeUnit* arrival = Get(node_id);
        auto* indoor = arrival ? dynamic_cast<Indoor*>(arrival->node.get()) : nullptr;
        if (!indoor || static_cast<int>(indoor->area) != a) {
            Utils::Warning(std::string("Warp : ") + WarpName(type) + " has no arrival node " + Num(node_id));
            return false;
        }
        if (!indoor_warp_popup || !indoor_warp_popup(static_cast<Indoor::Area>(a), false)) {
            Utils::Warning(std::string("Warp : ") + WarpName(type) + " has no entrance popup");
            return false;
        }
    }
    Utils::Warning(std::string("Warp : ") + WarpName(type));
    CleanupHoleAll();
    if (a == static_cast<int>(Indoor::Area::None)) {
        Hole* hole = LoadPassage("Prefab/hole_warp");
        if (!hole) {
            Utils::Error(std::string("Warp : no warp hole for ") + WarpName(type));
            return false;
        }
        const engine::Vec2 p = LocalPos(marker);
        hole->transform()->SetLocalPosition({Utils::Ceil3rd(p.x), Utils::Ceil3rd(p.y), 0.0f});
        AddHole(hole);
        ml->Cleanup(hole->id);
    } else {
        indoor_warp_popup(static_cast<Indoor::Area>(a), true);
        ml->Cleanup(node_id);
    }
    return true;
}

void Topology::SetHindrance() {
    for (size_t i = hindrances.size(); i-- > 0;) {
        Hindrance* h = hindrances[i].get();
        if (!h) {
            hindrances.erase(hindrances.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!Hindrance::ChkCond(h->type)) continue;
        const Hindrance::Type kind = h->type;
        h->Removed();
        hindrances.erase(hindrances.begin() + static_cast<std::ptrdiff_t>(i));
        for (auto& [id, unit] : nodes) {
            Hole* obj = unit->node.get();
            if (auto* g = dynamic_cast<Ground*>(obj)) {
                if (g->cond != kind || !g->CanFreeStop()) continue;
                data->SetNodeFreeStop(area, id, true);
                AddFreeStopNode(unit);
            } else if (auto* in = dynamic_cast<Indoor*>(obj)) {
                if (in->cond == kind) AddIndoorNode(in->area, unit);
            }
        }
        ClearRoute();
    }
}

void Topology::MonitorHindrance() {
    Mole* ml = GetMole();
    if (!ml) return;
    MoleParts* beak = ml->Parts(MoleParts::Type::Beak);
    const engine::Vec2 pos = beak ? beak->Mpos() : LocalPos(ml);
    for (auto& handle : hindrances) {
        Hindrance* h = handle.get();
        if (!h) continue;
        if (h->IsOverlap(pos)) h->ShowCond(false);
        else h->OutOfRange();
    }
}

void Topology::RemoveOstacles(Obstacles* p) {
    if (!p) return;
    std::erase_if(obstacles, [p](const auto& e) { return !e || e.get() == p; });
    engine::World::Destroy(p->gameObject());
}

// ---- Entrance popups and indoor areas --------------------------------------------------------

void Topology::InitPopup() {
    popup_list.clear();
    std::vector<Popup*> found;
    Utils::SetList<Popup>(manager_obj ? manager_obj->Find("Popup") : nullptr, found);
    for (Popup* p : found) {
        popup_list.emplace_back(p);
        p->Init(data, this);
    }
    indoor_warp_popup = [this](Indoor::Area a, bool open) { return IndoorWarpPopup(a, open); };
    Popup::show_cond = [](Hindrance::Type type) {
        Topology* t = Topology::Instance();
        if (!t) return;
        for (auto& h : t->hindrances)
            if (h && h->type == type) {
                h->ShowCond(true);
                return;
            }
    };
}

std::vector<Popup*> Topology::GetPopup(Indoor::Area a) const {
    std::vector<Popup*> out;
    for (const auto& p : popup_list)
        if (p && p->connect_node && p->connect_node->area == a) out.push_back(p.get());
    return out;
}

void Topology::SetPopupEnabled() {
    for (const auto& p : popup_list)
        if (p) p->SetEnabled();
}

bool Topology::IndoorWarpPopup(Indoor::Area a, bool open) {
    const std::vector<Popup*> list = GetPopup(a);
    if (list.empty()) return false;
    if (open) list.front()->SetEmergencyNode();
    return true;
}

MOLE_COMPONENT(Topology);
