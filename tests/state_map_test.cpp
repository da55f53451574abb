// Map rows with their reveal tables, warps and districts.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/state_fixture.h"
#include "world/Territory.h"

namespace {

using P = Data::Prefix;
using A = Data::Area::Type;
using W = Data::WarpData::Type;
using Reveal = Data::MapData::Run;
// Town has to be the area with index 0: the tests pass Town to the calls, then look at areas[0]
// and at keys such as MAP_0_0 for the result.
constexpr A Town = A::SeasideTown;

class StateMap : public StateFixture {
protected:
    // The reveal tables are static members, so entries written by one test would still be there
    // for the next one in the same process. They are loaded again before the base fixture tears
    // down.
    void TearDown() override {
        Data::MapData::LoadReveal();  // undo tables a test wrote
        StateFixture::TearDown();
    }
    // Collects, in ascending order, the columns of row y whose mark is exactly 1. It reads the
    // state in memory, not the stored text, and y must be a valid row because it is cast to an
    // index unchecked.
    static std::vector<int> Seen(const Data& d, int y) {
        std::vector<int> xs;
        const auto& row = d.areas[0].map_data[static_cast<size_t>(y)].completed;
        for (int x = 0; x < Data::MapHashX; ++x)
            if (row[static_cast<size_t>(x)] == 1) xs.push_back(x);
        return xs;
    }
    // Sums all rows, so a test that names the rows it expects also catches a mark that landed in
    // some other row.
    static int SeenCount(const Data& d) {
        int n = 0;
        for (int y = 0; y < Data::MapHashY; ++y) n += static_cast<int>(Seen(d, y).size());
        return n;
    }
    // Both ends are included: Range(0, 24) has 25 values. With from above to, the result is empty.
    static std::vector<int> Range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }
};

// A key is a column and a row. An X entry gives a run of columns in the key's row, a Y entry a run
// of rows in its column: (24, 0) reveals columns 0 to 23, while (62, 0) reveals row 1 of column
// 62.
TEST_F(StateMap, RevealTablesHoldTheTellingEntries) {
    ASSERT_TRUE(Data::MapData::LoadReveal());
    struct Row {
        bool x;
        int cx, cy;
        Reveal run;
    } rows[] = {
        {true, 24, 0, {0, 23}},    {true, 130, 0, {131, 144}}, {true, 35, 1, {36, 36}},
        {true, 134, 3, {133, 144}}, {true, 21, 19, {23, 23}},   {false, 62, 0, {1, 1}},
        {false, 74, 0, {1, 2}},     {false, 125, 25, {22, 24}}, {false, 102, 6, {1, 7}},
        {false, 92, 6, {1, 4}},
    };
    for (const auto& r : rows) {
        auto got = r.x ? Data::MapData::GetSubproductX(Town, r.cx, r.cy)
                       : Data::MapData::GetSubproductY(Town, r.cx, r.cy);
        // Stops the test before an empty result is dereferenced on the next line.
        ASSERT_TRUE(got) << r.cx << "," << r.cy;
        EXPECT_EQ(*got, r.run) << r.cx << "," << r.cy;
    }
    EXPECT_FALSE(Data::MapData::GetSubproductX(Town, 25, 0));
    // The two tables are separate: (24, 0) has an X run but no Y run.
    EXPECT_FALSE(Data::MapData::GetSubproductY(Town, 24, 0));
    EXPECT_FALSE(Data::MapData::GetSubproductX(A::Max, 24, 0));
}

TEST_F(StateMap, SetMapMarksTheCellAndItsReveals) {
    auto d = Load();
    // Column 24 itself plus its run 0 to 23 makes the 25 cells counted below.
    d->SetMap(Town, 24, 0, false);
    EXPECT_EQ(Seen(*d, 0), Range(0, 24));
    EXPECT_EQ(SeenCount(*d), 25);
    // The row text: every value followed by a blank.
    std::string row;
    for (int x = 0; x < Data::MapHashX; ++x) row += x <= 24 ? "1 " : "0 ";
    EXPECT_EQ(Plain("MAP_0_0"), row);

    // Again: nothing changes and nothing is written.
    Nimbrel::PlayerPrefs::DeleteKey("MAP_0_0");
    // With the key deleted, a write would bring it back. Column 3 was marked only by the run from
    // 24, yet it counts as seen just like a cell set directly.
    d->SetMap(Town, 24, 0, false);
    d->SetMap(Town, 3, 0, false);
    EXPECT_FALSE(Plain("MAP_0_0"));

    // Forced: the row is written again and the reveals run again.
    d->areas[0].map_data[0].completed[5] = 0;
    // Column 24 is still marked, so an unforced call would leave column 5 at 0. The forced call
    // walks the run again and fills the gap, which gives the full row text.
    d->SetMap(Town, 24, 0, true);
    EXPECT_EQ(Plain("MAP_0_0"), row);

    auto e = Load();
    EXPECT_EQ(Seen(*e, 0), Range(0, 24));  // read back
    // Column 62 has a Y run of row 1 alone, so the 25 cells read back grow by (62, 0) and (62, 1)
    // to 27.
    e->SetMap(Town, 62, 0, false);
    EXPECT_EQ(Seen(*e, 0), (std::vector<int>{0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                             13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 62}));
    EXPECT_EQ(Seen(*e, 1), std::vector<int>{62});
    EXPECT_EQ(SeenCount(*e), 27);
}

TEST_F(StateMap, RevealChainsEndAndRunsHoldingTheirKeyStop) {
    Data::MapData::LoadReveal();
    auto& x = Data::MapData::SubproductX[0];
    auto& y = Data::MapData::SubproductY[0];
    x.clear();
    y.clear();
    x[{10, 5}] = {11, 12};  // right of the key
    x[{12, 5}] = {8, 12};   // holds its key, reaches back past the first key
    y[{11, 5}] = {6, 7};    // down the column of a revealed cell
    y[{11, 7}] = {4, 5};    // back up to a seen cell
    x[{11, 6}] = {11, 11};  // only itself
    auto d = Load();
    // From (10, 5) the run marks columns 11 and 12. Column 12 reaches back to 8, and (11, 5) goes
    // down to rows 6 and 7. Row 7 leads back up to row 4 and to row 5, which is already seen. That
    // makes five cells in row 5 and one each in rows 4, 6 and 7, eight in all. The chain ends
    // because a seen cell is not followed again.
    d->SetMap(Town, 10, 5, false);
    EXPECT_EQ(Seen(*d, 5), Range(8, 12));
    EXPECT_EQ(Seen(*d, 6), std::vector<int>{11});
    EXPECT_EQ(Seen(*d, 7), std::vector<int>{11});
    EXPECT_EQ(Seen(*d, 4), std::vector<int>{11});
    EXPECT_EQ(SeenCount(*d), 8);
}

TEST_F(StateMap, OffTheMapIsRefused) {
    auto d = Load();
    engine::LogCapture log;
    // Columns run from 0 to 144 and rows from 0 to 34, so the first two calls are just one step
    // outside. The four refused calls log one warning each and mark nothing.
    d->SetMap(Town, 145, 0, false);
    d->SetMap(Town, 0, 35, false);
    d->SetMap(Town, -1, 0, false);
    d->SetMap(A::Max, 0, 0, false);
    EXPECT_EQ(SeenCount(*d), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
}

TEST_F(StateMap, WarpsAndDistricts) {
    auto d = Load();
    // On an empty store the first district starts as 1 and the other 17 as 0, and Load() has
    // already stored these defaults.
    EXPECT_EQ(Plain("INVASION_0_0"), "1");
    for (int g = 1; g < 18; ++g) EXPECT_EQ(Plain("INVASION_0_" + std::to_string(g)), "0") << g;
    EXPECT_EQ(d->areas[0].invasion[0], 1);
    EXPECT_FALSE(d->HasWarp(Town));
    // One warp is enough for HasWarp() to turn true. The last part of the key is the enum value, 6
    // for Sea, and the same number indexes warp.achieved after the next load.
    d->SetWarp(Town, W::Sea);
    EXPECT_TRUE(d->HasWarp(Town));
    EXPECT_EQ(Plain("WARP_0_6"), "1");
    d->SetInvation(Town, Territory::Group::Sewer);
    EXPECT_EQ(Plain("INVASION_0_12"), "1");

    engine::LogCapture log;
    // Max and None are both outside the valid values, so these three calls give one warning each.
    d->SetWarp(Town, W::Max);
    d->SetWarp(Town, W::None);
    d->SetInvation(Town, Territory::Group::Max);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);

    auto e = Load();
    EXPECT_EQ(e->areas[0].warp.achieved[6], 1);
    EXPECT_EQ(e->areas[0].invasion[12], 1);

    EXPECT_EQ(Data::WarpData::GetNodeId(W::Home), -1);
    EXPECT_EQ(Data::WarpData::GetNodeId(W::SubwayHome), 20455);
    EXPECT_EQ(Data::WarpData::GetNodeId(W::Subway), 20676);
    EXPECT_EQ(Data::WarpData::GetArea(W::SubwayHome), 9);
    EXPECT_EQ(Data::WarpData::GetArea(W::Subway), 9);
    // A warp without an area of its own answers -1, and so does a value past the end of the list.
    EXPECT_EQ(Data::WarpData::GetArea(W::Sea), -1);
    EXPECT_EQ(Data::WarpData::GetArea(W::Max), -1);
}

TEST_F(StateMap, DamagedRowsKeepTheirReadableCells) {
    Put(P::MAP, "1 1 0 1", {0, 2});
    // An unreadable value keeps its place in the row: the third value still lands in column 2. It
    // is left out of the count, hence 2 of 145, and the stored text is not rewritten.
    Put(P::MAP, "1 x 1 ", {0, 3});
    Put(P::MAP, "", {0, 4});
    engine::LogCapture log;
    auto d = Load();
    EXPECT_EQ(Seen(*d, 2), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(Seen(*d, 3), (std::vector<int>{0, 2}));
    EXPECT_TRUE(Seen(*d, 4).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "MAP_0_2 holds 4 of 145"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "MAP_0_3 holds 2 of 145"));
    EXPECT_EQ(Plain("MAP_0_3"), "1 x 1 ");
    // An absent row reads as unseen and its key is stored.
    EXPECT_EQ(Plain("MAP_0_34"), "Ignore");
}

}  // namespace
