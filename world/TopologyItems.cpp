/*
 * Keeps the item records, the list of records on the map and the live item objects in step while
 * items are placed, touched and removed. SetItemPosAll hands types to SetItemPos, which restores
 * an item with a stored place or draws random points from its territory until ChkItemPos takes
 * one. AppearItem then enters the item in `map_items` and `items`, and RemoveItem takes it out of
 * both. A type whose draws all fail waits in `lost_items` until SetLostItems tries it again.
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

// ---- Items in the world----------------------------------------

void Topology::SetItemPosAll() {
    if (!data) return;
    for (int i = 0; i < Item::Count; ++i) {
        const auto type = static_cast<Item::Type>(i);
        if (Item::GetArea(type) == Data::Area::Type::None) continue;
        // A territory is drawn only while the type has none and its condition holds. It goes into
        // both Item and `data`, so later passes keep the first draw.
        if (Item::GetTerritory(type) == Territory::Type::None && Item::ChkCond(type)) {
            const Territory::Type t = Item::GetRandomTerritories();
            Item::SetTerritory(type, t);
            data->SetItemTerritory(type, t);
        }
        SetItemPos(type, true);
    }
}

// Repeating the whole pass leaves items already on the map where they are, because SetItemPos
// returns early for them.
void Topology::TriggerKey(Data::Key key) {
    if (Item::HasCond(key)) SetItemPosAll();
}

// True means there is nothing left to do for this type, false that it is still unplaced.
// SetLostItems drops a type from its queue on true, which is why an invalid or already achieved
// type also answers true.
bool Topology::SetItemPos(Item::Type type, bool ignore_lost_item) {
    const int i = static_cast<int>(type);
    if (!data || i < 0 || i >= Item::Count) return true;
    if (Item::GetArea(type) == Data::Area::Type::None) return true;
    const Data::ItemData& record = data->items[static_cast<size_t>(i)];
    if (record.achieved == 1) return true;
    // An item never has two objects on the map.
    if (GetItem(type)) return true;
    // The stored place is used before the condition is tested, so an item placed earlier comes
    // back even if its condition no longer holds.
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
        // The allowed distance from the mole depends on the try: tries 0 to 49 use the first
        // range, 50 to 79 the second, later ones the third. Points refused by ChkItemPos use up
        // tries as well.
        if (tt == Territory::Type::Opening) {
            const float r = OpeningRange[n < 50 ? 0 : n < 80 ? 1 : 2];
            if (engine::Vec2::Distance(p, mole_pos) > r) continue;
        }
        AppearItem(type, p);
        return true;
    }
    // Only a type that ran out of tries is queued, and only once. SetLostItems passes false
    // because its type is still in the queue.
    if (ignore_lost_item && std::find(lost_items.begin(), lost_items.end(), type) == lost_items.end())
        lost_items.push_back(type);
    return false;
}

bool Topology::ChkItemPos(Item::Type type, engine::Vec2 pos) {
    const Territory::Type tt = Item::GetTerritory(type);
    const bool indoor = Territory::IsIndoor(tt);
    // Indoor territories skip the tests against holes, warps and obstacles, but keep the distance
    // to other items of the same territory.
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
    // Reached only after the tests above have passed, so a point refused by them never gets here.
    Acorn::ForceRemoved(pos);
    return true;
}

Item* Topology::AppearItem(Item::Type type, engine::Vec2 pos) {
    const int i = static_cast<int>(type);
    if (!data || i < 0 || i >= Item::Count) return nullptr;
    Data::ItemData* record = &data->items[static_cast<size_t>(i)];
    // `map_items` points into `data->items`, so the records must not move while they are listed. A
    // record that already exists keeps its stored data, since `data->AppearItem` is called for new
    // ones only.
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
    // Whether the object was found, restored or newly placed, it ends with this call. ContactItem
    // passes over items that report IsDisabled.
    if (item) item->Disabled();
}

void Topology::SetLostItems() {
    // Walking from the back means an erase shifts only entries already visited: erasing 1 of 0..2
    // moves entry 2 down, and the next index is 0. The size test covers a queue that shrank during
    // SetItemPos.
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
    // Without a beak part the body position stands in, so both distance tests then use one point.
    // The first item in list order within reach is returned, not the nearest.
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
        // Once its record has left `map_items`, the item no longer keeps others at a distance in
        // ChkItemPos. The list holds addresses, so the search compares pointers.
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
    // Warps and their achieved flags are matched by index, and the loop stops at the shorter list.
    // A warp flagged 1 no longer blocks a point.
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
