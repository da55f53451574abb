// The map grid: cells, corners and map fractions, and the reveal tables of the town.
#include <gtest/gtest.h>

#include "tests/state_fixture.h"
#include "world/Topology.h"

namespace {

using V = engine::Vec2;

TEST(WarpGrid, CellsCornersAndFractions) {
    struct Hash {
        V pos;
        int x, y;
    } cells[] = {
        {{-290.0f, 8.0f}, 0, 0},      // the top-left corner
        {{429.9f, -10.0f}, 143, 3},   // the right edge
        {{-293.0f, 11.0f}, 0, 0},     // left of and above the world by less than a cell
        {{-285.0f, 3.0f}, 1, 1},      // on a cell's corner: the next cell
        {{0.0f, -165.9f}, 58, 34},    // the bottom row
    };
    for (const auto& c : cells) {
        int x = -1, y = -1;
        Topology::GetHash(c.pos, x, y);
        EXPECT_EQ(x, c.x) << c.pos.x << "," << c.pos.y;
        EXPECT_EQ(y, c.y) << c.pos.x << "," << c.pos.y;
        // The cell's corner lies at or above-left of the point, within one cell.
        const V corner = Topology::ReverseByHash(x, y);
        EXPECT_EQ(corner.x, static_cast<float>(x * 5) - 290.0f);
        EXPECT_EQ(corner.y, 8.0f - static_cast<float>(y * 5));
    }

    struct Per {
        V pos, per;
    } fractions[] = {
        {{-290.0f, -166.0f}, {0.0f, 0.0f}},
        {{430.0f, 8.0f}, {1.0f, 1.0f}},
        {{70.0f, -79.0f}, {0.5f, 0.5f}},
        {{-500.0f, 40.0f}, {0.0f, 1.0f}},   // outside: clamped to the edges
        {{900.0f, -300.0f}, {1.0f, 0.0f}},
    };
    for (const auto& f : fractions) {
        const V p = Topology::GetMapPer(f.pos);
        EXPECT_FLOAT_EQ(p.x, f.per.x) << f.pos.x << "," << f.pos.y;
        EXPECT_FLOAT_EQ(p.y, f.per.y) << f.pos.x << "," << f.pos.y;
    }
}

class WarpReveal : public StateFixture {};

// The mole enters every cell but the sky row and the column beyond the right
// edge; seeing all it enters reveals the whole map, and no reveal reaches off it.
TEST_F(WarpReveal, SeeingEveryEnterableCellRevealsTheWholeMap) {
    ASSERT_TRUE(Data::MapData::LoadReveal());
    auto d = Load();
    const auto town = Data::Area::Type::SeasideTown;
    const auto seen = [&](int x, int y) {
        return d->areas[0].map_data[static_cast<size_t>(y)].completed[static_cast<size_t>(x)] == 1;
    };
    // A ground cell reveals the sky above it, which goes on with the sky's own run.
    d->SetMap(town, 24, 1, false);
    for (int x = 0; x <= 24; ++x) EXPECT_TRUE(seen(x, 0)) << x;
    EXPECT_FALSE(seen(25, 0));
    EXPECT_FALSE(seen(23, 1));

    for (int y = 1; y < Data::MapHashY; ++y)
        for (int x = 0; x < Data::MapHashX - 1; ++x) d->SetMap(town, x, y, false);
    for (int y = 0; y < Data::MapHashY; ++y)
        for (int x = 0; x < Data::MapHashX; ++x) EXPECT_TRUE(seen(x, y)) << x << "," << y;
}

}  // namespace
