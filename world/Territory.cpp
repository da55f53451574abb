/*
 * Tells which town district a point or territory belongs to, and draws random points inside a
 * territory's sprite rectangles. The static tables and lookups need no scene object. The drawing
 * side is a chain: Init gathers and hides the sprites, SetPer turns their areas into whole-percent
 * weights, and GetRandomPos picks an index by weight and asks GetRect for that rectangle. Init has
 * to run first, since list and per start empty; the two share their indexes, so per[i] is the
 * weight of list[i].
 */
#include "world/Territory.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "town/Obstacles.h"

namespace {
using T = Territory::Type;
using G = Territory::Group;
}  // namespace

const std::array<Territory::Type, 14> Territory::Indoors{
    T::NeighborBasement,
    T::StoreB1F,
    T::UndergroundParkingInnder,
    T::Sewer,
    T::Cave_0,
    T::Cave_1,
    T::Cave_2,
    T::SubwayStair_0,
    T::SubwayStair_1,
    T::SubwayStair_2,
    T::Subway_0,
    T::Subway_1,
    T::Subway_2,
    T::SeaCave,
};

// Similar names do not imply the same district: Cave_0 and Cave_1 belong to Sea, but Cave_2
// belongs to SubwayLowerL.
const std::map<Territory::Type, Territory::Group> Territory::GroupMap{
    {T::Opening, G::Home},
    {T::HomeUpper, G::Home},
    {T::HomeMiddle, G::Home},
    {T::HomeLower, G::HomeLower},
    {T::Neighborhood, G::Neighbor},
    {T::Forest, G::Forest},
    {T::ForestDepth, G::ForestLower},
    {T::ForestGround, G::Forest},
    {T::Parking, G::Road},
    {T::ParkingPoint, G::Road},
    {T::ParkingGround, G::Road},
    {T::StoreFront, G::Store},
    {T::Park, G::Park},
    {T::ParkPipe, G::Park},
    {T::UndergroundParking, G::UndergroundParking},
    {T::UndergroundParkingDepth, G::UndergroundParking},
    {T::UndergroundParkingShell, G::UndergroundParkingDeep},
    {T::StoreAreaUpper, G::StoreB1F},
    {T::StoreAreaLower, G::StoreB1F},
    {T::NeighborBasement, G::Neighbor},
    {T::StoreDepth, G::Store},
    {T::UndergroundParkingInnder, G::UndergroundParking},
    {T::StoreB1F, G::StoreB1F},
    {T::Sewer, G::Sewer},
    {T::SewerOutside, G::Sewer},
    {T::Sea_0, G::Sea},
    {T::Sea_1, G::Sea},
    {T::Sea_2, G::Sea},
    {T::Cave_0, G::Sea},
    {T::Cave_1, G::Sea},
    {T::SewerLower, G::Sewer},
    {T::SubwayStair_0, G::SubwayStair},
    {T::SubwayStair_1, G::SubwayStair},
    {T::SubwayStair_2, G::SubwayStair},
    {T::SeaCave, G::Sea},
    {T::Subway_0, G::Subway},
    {T::Subway_1, G::Subway},
    {T::Subway_2, G::Subway},
    {T::Cave_2, G::SubwayLowerL},
    {T::SubwayLower_0, G::SubwayLowerL},
    {T::SubwayLower_1, G::SubwayLowerR},
    {T::StoreAreaDeep, G::StoreDeep},
};

// Each rectangle reads low x, high x, high y, low y. Neighbouring districts may overlap: x 50, y
// -59 lies in both Forest (down to -60) and ForestLower (up from -58), so the order in which
// IsInvasion tests them matters.
const std::map<Territory::Group, std::vector<Utils::Corner>> Territory::Ranges{
    {G::Home, {}},
    {G::HomeLower, {{-65.0f, 31.0f, -40.0f, -60.0f}}},
    {G::Neighbor, {{-104.0f, -70.0f, 16.0f, -45.0f}}},
    {G::Forest, {{35.0f, 111.0f, 16.0f, -60.0f}}},
    {G::ForestLower, {{35.0f, 111.0f, -58.0f, -70.0f}}},
    {G::Park, {{-174.0f, -105.0f, 16.0f, -62.0f}}},
    {G::Road, {{116.0f, 185.0f, 16.0f, -33.0f}}},
    {G::UndergroundParking, {{116.0f, 220.0f, -34.0f, -80.0f}}},
    {G::UndergroundParkingDeep, {{116.0f, 220.0f, -80.0f, -100.0f}}},
    {G::Store, {{191.0f, 297.0f, 16.0f, 1.0f}}},
    {G::StoreB1F, {{227.0f, 369.0f, -28.0f, -80.0f}}},
    {G::StoreDeep, {{227.0f, 369.0f, -80.0f, -100.0f}}},
    {G::Sewer, {{-169.0f, 50.0f, -64.0f, -85.0f}, {-169.0f, 111.0f, -76.0f, -99.0f}}},
    {G::Sea, {{-271.0f, -177.0f, -5.0f, -99.0f}}},
    {G::SubwayStair, {{374.0f, 419.0f, 16.0f, -119.0f}}},
    {G::Subway, {{-273.0f, 360.0f, -105.0f, -118.0f}}},
    {G::SubwayLowerL, {{-273.0f, 98.0f, -123.0f, -164.0f}}},
    {G::SubwayLowerR, {{99.0f, 336.0f, -123.0f, -164.0f}}},
};

bool Territory::IsIndoor(Type type) {
    return std::find(Indoors.begin(), Indoors.end(), type) != Indoors.end();
}

Territory::Group Territory::GetGroup(Type type) {
    const auto it = GroupMap.find(type);
    return it == GroupMap.end() ? Group::None : it->second;
}

// "type" names the component in content.
void Territory::Fields(engine::FieldVisitor& v) { v("territory_type", type); }

void Territory::Init() {
    std::vector<engine::SpriteRenderer*> found;
    Utils::SetList<engine::SpriteRenderer>(transform(), found);
    // Emptied first, so that a second Init does not list the same sprites twice.
    list.clear();
    for (auto* sr : found) {
        sr->visible = false;
        list.emplace_back(sr);
    }
    per.assign(list.size(), 0);
    SetPer();
}

void Territory::SetPer() {
    total_size = 0.0f;
    std::vector<float> areas(list.size(), 0.0f);
    for (size_t i = 0; i < list.size(); ++i) {
        engine::Vec2 s = Obstacles::SpriteSize(list[i].get());
        areas[i] = s.x * s.y;
        total_size += areas[i];
    }
    // Zero weights are in place before the early return, so a territory without area still has one
    // entry per sprite and the division below never sees a zero total.
    per.assign(list.size(), 0);
    if (total_size <= 0.0f) return;
    // The cast cuts off the fraction: areas 1 and 2 give 33 and 66, which add up to 99, and a
    // rectangle below one percent gets 0.
    for (size_t i = 0; i < list.size(); ++i) per[i] = static_cast<int>(areas[i] / total_size * 100.0f);
}

bool Territory::GetRect(size_t i, engine::Vec2& center, engine::Vec2& size) const {
    // On failure center and size are left as the caller passed them.
    if (i >= list.size() || !list[i]) return false;
    const engine::SpriteRenderer* sr = list[i].get();
    center = Manager::ConvLocalPos(sr->transform()->position().xy());
    size = Obstacles::SpriteSize(sr);
    return true;
}

bool Territory::CanDraw() const {
    // A positive total alone is not enough: 200 equal rectangles have 0.5 percent each, which
    // SetPer cuts to 0.
    if (total_size <= 0.0f) return false;
    for (size_t i = 0; i < per.size() && i < list.size(); ++i)
        if (per[i] > 0 && list[i]) return true;
    return false;
}

engine::Vec2 Territory::GetRandomPos() {
    int i = Utils::GetRandomIndex(per);
    engine::Vec2 c, s;
    if (i < 0 || !GetRect(static_cast<size_t>(i), c, s)) return {};
    // The position is the centre, so half the size goes to either side: centre 10 and width 4 draw
    // from 8 to 12.
    float x = Utils::Random(c.x - s.x / 2.0f, c.x + s.x / 2.0f);
    float y = Utils::Random(c.y - s.y / 2.0f, c.y + s.y / 2.0f);
    return {x, y};
}

// Only reports the district and marks nothing, so the same point gives the same answer until the
// area's invasion entry becomes 1. Without data or a valid current area no district counts as
// entered and all ranges are tested.
Territory::Group Territory::IsInvasion(engine::Vec2 pos) {
    Data* data = DataHolder::Get();
    const Data::Area* area = nullptr;
    if (data && data->current_area >= 0 && data->current_area < static_cast<int>(data->areas.size()))
        area = &data->areas[static_cast<size_t>(data->current_area)];
    // The lowest group number wins where rectangles overlap; once that group is entered, the same
    // point can report the next one.
    for (int i = 0; i < static_cast<int>(Group::Max); ++i) {
        if (area && area->invasion[static_cast<size_t>(i)] == 1) continue;
        auto it = Ranges.find(static_cast<Group>(i));
        if (it == Ranges.end()) continue;
        for (const Utils::Corner& r : it->second)
            if (r.OverlapPoint({pos.x, pos.y})) return static_cast<Group>(i);
    }
    return Group::None;
}

MOLE_COMPONENT(Territory);
