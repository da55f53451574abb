/*
 * Measures positions on the map and runs warps, hindrances and indoor popups. InitHindrance and
 * InitPopup fill the lists and callbacks that the later methods read, so they come first; without
 * the popup callback Warp refuses indoor destinations. ContactWarp reports which marker the mole
 * has reached, and Warp checks a destination, clears the holes and places the mole there.
 * SetHindrance drops hindrances whose condition is now met and opens the nodes that waited for
 * them.
 */
#include "core/Utils.h"
#include "world/Topology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/Audio.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "town/Obstacles.h"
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
#include "world/TopologyHelpers.h"

// ---- Map grid and depth --------------------------------------------------------------------

void Topology::GetHash(engine::Vec2 pos, int& hash_x, int& hash_y) {
    // Held to a range an int can take: a place far off the map is just off it.
    auto cell = [](float v) {
        // NaN is the one value unequal to itself. std::clamp would let it through, and casting it
        // to int is undefined, so it becomes -1 here.
        if (!(v == v)) return -1;
        return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f));
    };
    hash_x = cell((pos.x - Left) / static_cast<float>(HashKey));
    // Rows count downwards from Top, the opposite of y, so row 0 is the highest.
    hash_y = cell((Top - pos.y) / static_cast<float>(HashKey));
}

// Gives the left and top corner of a cell, not its centre: cell 0, 0 returns Left, Top.
engine::Vec2 Topology::ReverseByHash(int hash_x, int hash_y) {
    return {static_cast<float>(hash_x * HashKey) + Left, Top - static_cast<float>(hash_y * HashKey)};
}

// Scales a position to 0 to 1 on each axis and holds places off the map at the edge. Here y grows
// upwards from Bottom, unlike the rows of GetHash.
engine::Vec2 Topology::GetMapPer(engine::Vec2 pos) {
    return {std::clamp((pos.x - Left) / (Right - Left), 0.0f, 1.0f),
            std::clamp((pos.y - Bottom) / (Top - Bottom), 0.0f, 1.0f)};
}

// Returns the index of the first limit that pos.y reaches, so Depth must run from high to low.
// With limits 0, -10 and -20, a y of -5 gives 1 and a y of -25 gives 3, one past the last index.
int Topology::GetDepth(engine::Vec2 pos) {
    for (int i = 0; i < static_cast<int>(Depth.size()); ++i)
        if (pos.y >= Depth[static_cast<size_t>(i)]) return i;
    return static_cast<int>(Depth.size());
}

bool Topology::CanDig(engine::Vec2 pos, int& nail_level, float& depth_pos) const {
    const int band = GetDepth(pos);
    // The band can equal Depth.size(), so DepthLevel needs one entry more than Depth.
    nail_level = DepthLevel[static_cast<size_t>(band)];
    // This is the upper limit of the band. Band 0 has none above it and takes Depth[0], the limit
    // below it.
    depth_pos = Depth[static_cast<size_t>(band == 0 ? 0 : band - 1)];
    const int nail = data ? data->ability.nail : 0;
    // A nail of 0 still digs level 1, and a nail of 2 digs level 3 but not 4. Both outputs are
    // filled in even when the answer is false.
    return nail + 1 >= nail_level;
}

bool Topology::IsOverlapObstacles(const Utils::Circle& circle, engine::Vec2& nearest_pos) const {
    for (auto& h : obstacles) {
        Obstacles* o = h.get();
        if (!o) continue;
        // The local point keeps nearest_pos as the caller left it unless an overlap is found.
        engine::Vec2 p;
        if (o->IsOverlap(circle, p)) {
            nearest_pos = p;
            return true;
        }
    }
    return false;
}

// ---- Warps, hindrances, map cells and districts------------------------------

namespace {
// The names are indexed by the enum's value, so their order must follow it.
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
    // Walking backwards lets an entry be erased without shifting those still to be visited.
    // Hindrances whose condition is already met are removed at once and never reach the obstacle
    // list.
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
        // The same shape may already be in obstacles, so it is initialised and added only if no
        // entry points to it.
        if (o && std::none_of(obstacles.begin(), obstacles.end(), [o](const auto& e) { return e.get() == o; })) {
            o->Init();
            obstacles.emplace_back(o);
        }
    }
}

// A marker's index in warps is also its warp type, so the order of the list must match the enum.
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
        // Switching the marker off keeps the next call from reporting it again while the mole is
        // still within 1.5 of it.
        w->SetActive(false);
        // Reaching any other marker switches marker 0 back on, as long as its achieved entry is
        // not 1.
        if (i != 0 && area_data && area_data->warp.achieved[0] != 1 && warps[0]) warps[0]->SetActive(true);
        return type;
    }
    return Data::WarpData::Type::None;
}

// Area None means a destination outdoors, where a new hole is made at the marker; any other area
// is reached through an existing indoor node. The checks on marker, node and popup all come before
// CleanupHoleAll, so a refusal there leaves the holes as they were.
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
        // With false the callback only tells whether the area has a popup; the call with true
        // after the cleanup sets it up. Testing the callback first avoids calling an empty one.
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
        // The hole joins the topology before the mole is given its id as the new place.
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
        // The type is copied first because the hindrance is not touched again after Removed, while
        // the node loop still needs it.
        const Hindrance::Type kind = h->type;
        h->Removed();
        hindrances.erase(hindrances.begin() + static_cast<std::ptrdiff_t>(i));
        for (auto& [id, unit] : nodes) {
            Hole* obj = unit->node.get();
            // Only nodes whose cond equals the removed type are opened. Ground nodes must also
            // pass CanFreeStop and have the change stored in data; indoor nodes join the list of
            // their area.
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

// Measures from the beak when the mole has one, otherwise from its body. Hindrances not overlapped
// are told so too, through OutOfRange.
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
    // The entry leaves the list before the object is destroyed, and handles that are already dead
    // go with it.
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
    // This callback is bound to this topology, while show_cond below is shared by the Popup class
    // and so captures nothing and looks up the current instance at each call.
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

// Popups without a connected node belong to no area and are left out. The pointers are not owned
// by the result.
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

// With open false this only answers whether the area has a popup and changes nothing. With several
// popups the first in the list is used.
bool Topology::IndoorWarpPopup(Indoor::Area a, bool open) {
    const std::vector<Popup*> list = GetPopup(a);
    if (list.empty()) return false;
    if (open) list.front()->SetEmergencyNode();
    return true;
}

MOLE_COMPONENT(Topology);
