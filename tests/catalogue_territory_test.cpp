/*
 * Checks the territory tables: the number of each territory and district, the district each
 * territory belongs to, which territories are indoors, and the rectangles that cover each
 * district. All of it is static data that the tests only read, so they need no fixture and no
 * order. The rectangle tests go through Utils::Corner::OverlapPoint, which decides whether a point
 * lies inside.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Utils.h"
#include "world/Territory.h"

namespace {

using T = Territory::Type;
using G = Territory::Group;

TEST(CatalogueTerritory, KindValues) {
    EXPECT_EQ(static_cast<int>(T::Opening), 0);
    EXPECT_EQ(static_cast<int>(T::NeighborBasement), 19);
    EXPECT_EQ(static_cast<int>(T::SeaCave), 34);
    EXPECT_EQ(static_cast<int>(T::StoreAreaDeep), 41);
    EXPECT_EQ(static_cast<int>(T::Max), 42);
    EXPECT_EQ(static_cast<int>(G::StoreB1F), 10);
    EXPECT_EQ(static_cast<int>(G::SubwayLowerR), 17);
    EXPECT_EQ(static_cast<int>(G::Max), 18);
}

TEST(CatalogueTerritory, EveryTerritoryHasADistrict) {
    ASSERT_EQ(Territory::GroupMap.size(), 42u);
    std::set<G> used;
    for (int i = 0; i < 42; ++i) {
        const G g = Territory::GetGroup(static_cast<T>(i));
        // GetGroup answers None for a territory without a district, so a missing entry ends the
        // test with its number.
        ASSERT_NE(g, G::None) << i;
        used.insert(g);
    }
    // There are 18 districts in all, so 18 different ones means none is left without a territory.
    EXPECT_EQ(used.size(), 18u);

    const std::pair<T, G> spots[] = {
        {T::Opening, G::Home},           {T::HomeLower, G::HomeLower},
        {T::NeighborBasement, G::Neighbor}, {T::ForestDepth, G::ForestLower},
        {T::ParkingGround, G::Road},     {T::UndergroundParkingInnder, G::UndergroundParking},
        {T::StoreDepth, G::Store},       {T::StoreB1F, G::StoreB1F},
        {T::StoreAreaDeep, G::StoreDeep}, {T::SewerLower, G::Sewer},
        {T::Cave_1, G::Sea},             {T::Cave_2, G::SubwayLowerL},
        {T::SubwayLower_1, G::SubwayLowerR},
    };
    for (const auto& [t, g] : spots) EXPECT_EQ(Territory::GroupMap.at(t), g) << static_cast<int>(t);

    EXPECT_EQ(Territory::GetGroup(T::None), G::None);
    EXPECT_EQ(Territory::GetGroup(T::Max), G::None);
}

TEST(CatalogueTerritory, Indoors) {
    // Copying into a set drops repeats, so the 14 counts different territories.
    const std::set<T> indoors(Territory::Indoors.begin(), Territory::Indoors.end());
    EXPECT_EQ(indoors.size(), 14u);
    EXPECT_TRUE(Territory::IsIndoor(T::SeaCave));
    EXPECT_TRUE(Territory::IsIndoor(T::UndergroundParkingInnder));
    EXPECT_TRUE(Territory::IsIndoor(T::Cave_2));
    EXPECT_FALSE(Territory::IsIndoor(T::Sea_0));
    EXPECT_FALSE(Territory::IsIndoor(T::SewerLower));
    EXPECT_FALSE(Territory::IsIndoor(T::None));
}

TEST(CatalogueTerritory, DistrictRanges) {
    ASSERT_EQ(Territory::Ranges.size(), 18u);
    EXPECT_TRUE(Territory::Ranges.at(G::Home).empty());
    EXPECT_EQ(Territory::Ranges.at(G::Sewer).size(), 2u);
    for (int g = 1; g < 18; ++g) {
        for (const Utils::Corner& r : Territory::Ranges.at(static_cast<G>(g))) {
            EXPECT_LT(r.left, r.right) << g;
            // The y axis points up: top is the larger value, as with the sea below, from -5 down
            // to -99.
            EXPECT_GT(r.top, r.bottom) << g;
        }
    }

    const Utils::Corner& sea = Territory::Ranges.at(G::Sea).front();
    EXPECT_EQ(sea.left, -271.0f);
    EXPECT_EQ(sea.right, -177.0f);
    EXPECT_EQ(sea.top, -5.0f);
    EXPECT_EQ(sea.bottom, -99.0f);

    // Edges count as inside, so both parking districts hold their shared edge.
    const Utils::Corner& upper = Territory::Ranges.at(G::UndergroundParking).front();
    const Utils::Corner& deep = Territory::Ranges.at(G::UndergroundParkingDeep).front();
    EXPECT_TRUE(upper.OverlapPoint({150.0f, -80.0f}));
    EXPECT_TRUE(deep.OverlapPoint({150.0f, -80.0f}));
    EXPECT_TRUE(upper.OverlapPoint({116.0f, -34.0f}));
    EXPECT_TRUE(upper.OverlapPoint({220.0f, -50.0f}));
    // The right edge is at 220: x = 220 is still inside and 220.01 is not.
    EXPECT_FALSE(upper.OverlapPoint({220.01f, -50.0f}));
    EXPECT_FALSE(upper.OverlapPoint({150.0f, -33.9f}));
    EXPECT_FALSE(deep.OverlapPoint({150.0f, -100.1f}));

    const auto& sewer = Territory::Ranges.at(G::Sewer);
    // A district may need several rectangles. This point lies only in the sewer's second one, so
    // looking at the first alone would miss it.
    EXPECT_FALSE(sewer[0].OverlapPoint({100.0f, -90.0f}));
    EXPECT_TRUE(sewer[1].OverlapPoint({100.0f, -90.0f}));
}

}  // namespace
