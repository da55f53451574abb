/*
 * Builds the node graph of one area from its stored records and the objects placed in the scene,
 * then keeps both in step as nodes are added, unlinked and released. A NodeUnit ties a record to
 * its object; nodes files units by id, and smaller indexes file them by kind. Init works in order:
 * InitNodeUnit repairs records and files units, the restore loop applies stored state and makes
 * dug objects, and then links between objects are resolved. Later, CreateNode takes an object from
 * a pool, AddNode files it, and ReleaseNode parks it while its unit stays.
 */
#include "world/Topology.h"

#include "core/PlayerPrefs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Audio.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "town/Car.h"
#include "town/Human.h"
#include "town/Obstacles.h"
#include "town/Train.h"
#include "world/Acorn.h"
#include "world/Elavator.h"
#include "world/Fish.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Indoor.h"
#include "world/Mole.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"
#include "world/Nest.h"
#include "world/Popup.h"
#include "world/Territory.h"

engine::Handle<Topology> Topology::instance;
// Indexed by the category id from NodeTypeToCategoryId, not by node type. The array is static and
// outlives a single Topology, which is why both Init() and OnDestroy reset it.
std::array<Pool, 6> Topology::pools;

#include "world/TopologyHelpers.h"

void Topology::Fields(engine::FieldVisitor& v) {
    v("area", area);
    v("GroundHolder", GroundHolder);
    v("IndoorHolder", IndoorHolder);
    v("HoleHolder", HoleHolder);
    v("cars", cars);
    v("train", train);
}

void Topology::OnDestroy() {
    // Another Topology may have made itself the instance in the meantime; its pointer must survive
    // the end of this one.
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

// The order of the steps matters: units must be filed before records are restored, and objects
// must exist before links, molehills and passages are connected. Without an area record it stops
// early, with instance, data and mole already set but no graph built.
void Topology::Init(Data* d, Mole* ml, engine::Object* manager_object) {
    instance = this;
    data = d;
    mole = ml;
    manager_obj = manager_object;
    area_data = nullptr;
    if (data) {
        const int a = static_cast<int>(area);
        // The range check comes before the cast, so a negative area never turns into a huge index.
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
            // Hides the territory's sprites and weighs them, which has to happen before a random
            // point can be drawn from it.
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
        // A missing marker is still added as an empty entry, so that warps[i] remains warp number
        // i.
        warps.emplace_back(w);
    }

    // Has to precede the loop below: it fills the index that Get reads, and it may repair or drop
    // records that the loop would otherwise visit.
    InitNodeUnit();

    for (auto& [id, record] : area_data->nodes) {
        NodeUnit* unit = Get(id);
        if (!unit) continue;
        if (unit->type() == Type::Molehill) OpenMolehill(id, Molehill::OpenSpeed::Immediatte);
        // Objects from the scene are restored here. A dug node has no object yet at this point;
        // ShowNode makes it and restores it in the same way.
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
    // The lift is optional, like the cars and the train: an absent one is passed over.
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

bool Topology::InBounds(engine::Vec2 pos) {
    // NaN fails every comparison, so it is out too.
    return pos.x >= Left && pos.x <= Right && pos.y >= Bottom && pos.y <= Top;
}

// Makes a stored record agree with the scene object of the same id and returns whether it had to
// change. The scene wins on kind and place; the damaged entry is noted through KeepDamaged before
// the record is overwritten.
bool Topology::RepairKind(Data::NodeData& record, Hole* node) {
    const int scene_kind = static_cast<int>(node->type);
    // A scene Ground may be stored as an Entrance, because a ground node can become one. Other
    // kinds must match exactly: a Ground stored as a Molehill is reset to Ground.
    const bool ok = node->type == Type::Ground
                        ? record.type == static_cast<int>(Type::Ground) || record.type == static_cast<int>(Type::Entrance)
                        : record.type == scene_kind;
    if (ok && InBounds(record.pos)) return false;
    Utils::Warning("Topology: node " + Num(record.id) + " is stored as kind " + Num(record.type) + " at " +
                   PosText(record.pos) + " but the scene has a " + Node::TypeName(node->type) +
                   " there; the record is reset to the scene's kind and place");
    Nimbrel::PlayerPrefs::KeepDamaged("entry NODE_0_" + Num(record.id) + " does not fit the scene");
    engine::Vec3 p = node->transform()->localPosition();
    record.type = scene_kind;
    record.pos = {Utils::Ceil3rd(p.x), Utils::Ceil3rd(p.y)};
    record.angle = static_cast<int>(node->transform()->localEulerZ());
    Data::SetNodeData(area, record);
    return true;
}

// Matches records with scene objects by id and files a unit for each pair, or for a record alone
// where the kind allows it. An area without records is first filled from the scene. Records that
// cannot be placed are removed at the end, and the links of the rest are checked.
void Topology::InitNodeUnit() {
    for (auto& d : indoors) d.Clear();

    std::vector<Hole*> scene_nodes;
    for (engine::Object* holder : {GroundHolder.get(), IndoorHolder.get(), HoleHolder.get()}) {
        if (!holder) continue;
        for (auto& child : holder->children()) {
            // Switched-off children do not take part in the graph, even if a record with their id
            // exists.
            if (!child->activeSelf()) continue;
            if (Hole* h = child->GetComponent<Hole>()) scene_nodes.push_back(h);
        }
    }
    // The sort is stable, so of two nodes with the same id the one from the earlier holder, or the
    // earlier child, comes first and is the one by_id keeps.
    std::stable_sort(scene_nodes.begin(), scene_nodes.end(), [](const Hole* a, const Hole* b) { return a->id < b->id; });
    for (Hole* h : scene_nodes) h->Init(data, this);

    // By id; a second scene node with an id already taken stays out of the graph.
    std::unordered_map<int, Hole*> by_id;
    for (Hole* h : scene_nodes) {
        // The test for a negative id comes first and skips the emplace, so such a node never gets
        // into by_id.
        if (h->id < 0 || !by_id.emplace(h->id, h).second)
            Utils::Warning("Topology: scene node " + h->gameObject()->name + " has the id " + Num(h->id) +
                           " of another node or none; left out");
    }

    if (area_data->nodes.empty()) {
        for (Hole* h : scene_nodes) {
            auto it = by_id.find(h->id);
            // Passes over the nodes left out above; otherwise a duplicate would be stored under an
            // id that belongs to another object.
            if (it == by_id.end() || it->second != h) continue;
            Data::NodeData record;
            h->CopyTo(record);
            if (Data::NodeData* r = data->AddNode(area, h->id, record)) data->SetNode(area, *r);
            data->UseId(area, h->id);
        }
    }

    // The indexes are emptied before SetNodeUnit fills them, so units from an earlier Init do not
    // linger.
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
            // The record is corrected before SetNodeUnit reads its type, so the unit is filed
            // under the repaired kind.
            RepairKind(record, node);
        } else if (!kind_ok || !InBounds(record.pos) ||
                   (Node::IsDugType(record.type) && (id < 0 || id >= Data::NodeData::Max))) {
            // Only dug nodes live without a scene object, and they take ids below Max.
            if (kind_ok && !InBounds(record.pos))
                Utils::Warning("Topology: node " + Num(id) + " is stored outside the world; dropped");
            noted.push_back(id);
            continue;
        }
        Unit unit = SetNodeUnit(&record, node);
        if (!unit) {
            noted.push_back(id);
            continue;
        }
        nodes.Add(id, unit);
        // Dug nodes are filed twice: in nodes with the rest and in holes on their own.
        if (Node::IsDugType(record.type)) holes.Add(id, unit);
    }
    // The removals wait until the loop above is over, because erasing an entry of the map being
    // walked would break the iteration.
    for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
        Utils::Warning("illegal remove: " + Num(*it));
        Nimbrel::PlayerPrefs::KeepDamaged("node " + Num(*it) + " cannot be placed");
        data->RemoveNode(area, *it);
        // Ids from the scene's ranges never join the free-id list.
        if (*it >= 0 && *it < Data::NodeData::Max) data->ReleaseId(area, *it);
    }

    RepairLinks();
}

void Topology::RepairLinks() {
    // Decide on the records as they were read, then apply.
    // A link that does not link back may be the damage of either record: it
    // goes in memory only. A record that lists itself or a neighbour twice is
    // damaged itself and is written repaired.
    std::vector<std::tuple<NodeUnit*, std::vector<int>, bool>> fixes;
    // For node 7, edges {7, 3, 3} become {3} and the record is written, provided 3 lists 7. Edges
    // {3, 9}, where 9 does not list 7, also become {3}, but only in memory.
    for (auto& [id, unit] : nodes) {
        const Data::NodeData& r = *unit->data;
        std::vector<int> kept;
        std::vector<std::string> why;
        bool write = false;
        for (int e : r.edges) {
            if (e == r.id) {
                why.push_back("itself");
                write = true;
                continue;
            }
            if (std::find(kept.begin(), kept.end(), e) != kept.end()) {
                why.push_back(Num(e) + " twice");
                write = true;
                continue;
            }
            // An id without a unit passes this check and is kept. RestoreEdge deals with it later,
            // since it tells a damaged neighbour from a missing one.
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
        // kept only ever holds entries of r.edges, so equal sizes mean that nothing was dropped.
        if (kept.size() == r.edges.size()) continue;
        std::string text;
        for (auto& w : why) text += (text.empty() ? "" : ", ") + w;
        Utils::Warning("Topology: node " + Num(r.id) + " drops neighbours: " + text);
        Nimbrel::PlayerPrefs::KeepDamaged("node " + Num(r.id) + " has links that cannot be used");
        fixes.emplace_back(unit.get(), std::move(kept), write);
    }
    for (auto& [unit, kept, write] : fixes) {
        unit->data->edges = std::move(kept);
        if (write) Data::SetNodeData(area, *unit->data);
    }
}

void Topology::RestoreNode(Hole* node, const Data::NodeData& record) {
    node->id = record.id;
    node->SetType(static_cast<Type>(record.type));
    // The record stores only x and y; z is read from the object and put back, so its depth does
    // not change.
    engine::Vec3 p = node->transform()->localPosition();
    node->transform()->SetLocalPosition({record.pos.x, record.pos.y, p.z});
    node->transform()->SetLocalEulerZ(static_cast<float>(record.angle));
    node->can_free_stop = record.can_free_stop;
    node->branch = record.branch;
    node->cardinal_node = record.cardinal_node;
    node->stable = record.stable;
}

// Rebuilds the object's edge list from the record and drops links whose target has no unit. The
// units must already be filed, or good links would count as missing.
void Topology::RestoreEdge(Hole* node, Data::NodeData& record) {
    node->edges.clear();
    // A copy is walked because both removal branches shorten record.edges during the loop.
    const std::vector<int> ids = record.edges;
    // Walking backwards reverses the order: a record with {4, 9} gives the object 9, then 4.
    // GetEdgeNode takes the first match, so the neighbour stored last is found first.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (NodeUnit* n = Get(*it)) {
            node->edges.push_back({*it, n->node});
        } else if (area_data && area_data->damaged.contains(*it)) {
            // The neighbour's record is damaged, not this one: the link goes
            // in memory only and this record stays as stored.
            Utils::Warning("RestoreEdge - link of " + Num(record.id) + " to the damaged node " + Num(*it) +
                           " left out");
            std::erase(record.edges, *it);
        } else {
            Utils::Warning("RestoreEdge - Illigal remove : " + Num(record.id) + " " + Num(record.edges.size()) + " " +
                           Num(*it));
            Nimbrel::PlayerPrefs::KeepDamaged("node " + Num(record.id) + " links to a missing node");
            Data::RemoveNodeEdge(area, record, *it);
        }
    }
}

// Shows the object of a filed record, making it first if there is none. Returns null for an id
// without a unit or when no object could be made. It can be called again for a node that already
// has an object; then only Show runs.
Hole* Topology::ShowNode(Data::NodeData& record) {
    NodeUnit* unit = Get(record.id);
    if (!unit) return nullptr;
    if (!unit->node) {
        // Passing the record's id keeps CreateNode from taking a new one.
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

// Completes links that are stored on the passage's side: the indoor node at the other end gets the
// passage as an edge, and its record is refreshed from the object.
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
    // Numbers may be missing, so an index in list need not equal the number in the name: with only
    // 0 and 2 present, list[1] is number 2.
    for (int n = 0; n <= 9; ++n) {
        TouchEvent* t = Utils::GetComponent<TouchEvent>(transform(), prefix + Num(n));
        if (!t) continue;
        // The listeners hold handles and test both before use, so a click does nothing once the
        // Topology or the touch object is gone. Press goes to OnTouch for both lists; only the
        // release differs by callback.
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

// ---- Lookups ------------------------------------------------------------------------

Hole* Topology::GetNode(int id) const {
    NodeUnit* u = Get(id);
    return u ? u->node.get() : nullptr;
}

// An unknown id gives (0, 0), the same value as a node stored at that point; use Get where the
// difference matters.
engine::Vec2 Topology::GetNodePos(int id) const {
    NodeUnit* u = Get(id);
    return u ? u->data->pos : engine::Vec2{};
}

// Only the first neighbour of the wanted type that is not ignored counts. If that unit has no
// object the result is null, and later neighbours are not tried.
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

// Uses the stored positions, so it also works for nodes without an object. Callers must check for
// -1, which means that one of the ids has no unit.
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
    // The range is tested before indoors is indexed, and an empty area returns null instead of
    // drawing from nothing.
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

// Makes an object for a dug node but does not file it; AddNode or ShowNode connects it with a
// record. Scene kinds are refused, since they have no pool.
Hole* Topology::CreateNode(Node::Type type, int id) {
    if (!Node::IsDugType(type)) {
        Utils::Warning("Topology::CreateNode: a " + std::string(Node::TypeName(type)) + " is not made from a pool");
        return nullptr;
    }
    Pool& pool = pools[static_cast<size_t>(NodeTypeToCategoryId[static_cast<size_t>(type)])];
    // Create is handed over as the factory, so the pool can get an object when it has none to
    // give. The result is null if the prefab cannot be loaded or has no Hole.
    auto* hole = static_cast<Hole*>(pool.Use([this, type]() -> Pool::Object { return Create(type); }));
    if (!hole) {
        Utils::Error("Topology::CreateNode: no object for a " + std::string(Node::TypeName(type)));
        return nullptr;
    }
    // Clear comes before the new type, id and name are set, so it cannot wipe them.
    hole->Clear();
    hole->transform()->SetParent(HoleHolder ? HoleHolder.get() : transform(), false);
    hole->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    hole->gameObject()->SetActive(true);
    hole->SetType(type);
    // An id of -1 asks for a new one; any other id is taken as given.
    if (id == -1 && data) id = data->UseId(area);
    hole->id = id;
    SetNodeName(hole, type);
    ++hole_count;
    return hole;
}

void Topology::SetNodeName(Hole* node, Node::Type type) {
    if (!node) return;
    std::string kind = Node::TypeName(type);
    // The unsigned char parameter is needed because tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    node->gameObject()->name = "hole_" + Num(node->id) + "_" + kind;
}

// ---- Filing -----------------------------------------------------------------------------

Topology::Unit Topology::SetNodeUnit(Data::NodeData* record, Hole* node) {
    if (!record) return nullptr;
    Type t = static_cast<Type>(record->type);
    // These kinds exist only as scene objects. A dug kind may come without one, because ShowNode
    // makes it later.
    if (!node && (t == Type::Ground || t == Type::Entrance || t == Type::Indoor)) return nullptr;
    auto unit = std::make_shared<NodeUnit>(record, node);
    unit->SetCircle();
    // An entrance is never a free stop; its scene object does not know it is one yet.
    if (t != Type::Entrance && CanFreeStop(unit.get())) {
        if (data) data->SetNodeFreeStop(area, record->id, true);
        else record->can_free_stop = true;
        AddFreeStopNode(unit);
    }
    if (t == Type::Indoor) {
        auto* indoor = dynamic_cast<Indoor*>(node);
        // An indoor node that fails ChkCond is still returned and stays in the graph; it is just
        // not filed here for GetRandomIndoor.
        if (indoor && indoor->ChkCond()) AddIndoorNode(indoor->area, unit);
    } else {
        AddNodeUnit(unit);
    }
    return unit;
}

bool Topology::CanFreeStop(const NodeUnit* unit) const {
    if (!unit) return false;
    // The object decides if there is one; the stored flag only speaks for nodes whose object is
    // not made yet.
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
    // Ground and Entrance are judged by the type passed in, the molehill kinds by the unit itself.
    // A caller can thus name the former kind of a unit whose record has already changed.
    if (type == Type::Ground) RemoveGroundNode(unit->id());
    else if (type == Type::Entrance) RemoveEntranceNode(unit->id());
    else if (unit->type() == Type::MolehillConnect) RemoveMolehillConnectNode(unit->id());
    else if (unit->type() == Type::Molehill) RemoveMolehillNode(unit->id());
}

Topology::Unit Topology::Share(const NodeUnit* unit) const {
    if (!unit) return nullptr;
    const Unit* u = nodes.Find(unit->id());
    // The pointer is compared as well as the id, so a different unit filed under the same id is
    // not handed out in its place.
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
    // The bonus is cleared on the stored record before SetNode, so a new node starts without one
    // whatever CopyTo supplied.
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

// Removes this node from its neighbours' lists and leaves its own alone: if node 5 has edges 3 and
// 8, both lose 5, while 5 still lists 3 and 8.
void Topology::RemoveEdge(NodeUnit* unit) {
    if (!unit) return;
    // Copied, because a node that listed itself would shorten its own list during the loop.
    const std::vector<int> ids = unit->data->edges;
    for (int e : ids)
        if (NodeUnit* n = Get(e)) RemoveEdge(n, unit->id());
}

void Topology::RemoveEdge(NodeUnit* unit, int edge_id) {
    if (!unit) return;
    // The link is held twice, in the object's edges and in the record, and both must lose it or
    // they would disagree.
    if (Hole* obj = unit->node.get()) obj->RemoveEdge(edge_id);
    Data::RemoveNodeEdge(area, *unit->data, edge_id);
}

// Parks the object of a dug node for reuse. The unit stays in the graph with an empty node, so
// ShowNode can later make an object for it from the record.
void Topology::ReleaseNode(NodeUnit* unit) {
    if (!unit) return;
    Hole* obj = unit->node.get();
    // A unit already released has no object and stops here, so hole_count is not lowered twice.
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
    // Picks the pool with the same category lookup as CreateNode, so the object is parked where
    // that category is looked for.
    pools[static_cast<size_t>(NodeTypeToCategoryId[static_cast<size_t>(unit->type())])].Release(obj);
    obj->Clear();
    obj->transform()->SetParent(Pool::GetHolder(), false);
    obj->gameObject()->SetActive(false);
    // The unit must let go of the object, as the pool may hand it to another node next.
    unit->node = nullptr;
}

