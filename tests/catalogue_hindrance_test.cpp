/*
 * Pins down the item counts that open each obstacle, the rectangles kept for the eight map
 * obstacles, and the open-or-closed answer of ChkCond. ChkCond learns how many items were found
 * through the process-wide callback Hindrance::found_item_count, which the fixture points at its
 * own found_; a test sets found_ first and then asks. Cases that only read the static tables do
 * without the fixture.
 */
#include <gtest/gtest.h>

#include "core/Utils.h"
#include "town/Hindrance.h"

namespace {

using H = Hindrance::Type;

class CatalogueHindrance : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds this, so the old callback must be back in place before the fixture is
        // destroyed; otherwise a later ChkCond would read a dead found_.
        saved_ = Hindrance::found_item_count;
        Hindrance::found_item_count = [this] { return found_; };
    }
    void TearDown() override { Hindrance::found_item_count = saved_; }

    int found_ = 0;

private:
    std::function<int()> saved_;
};

TEST(CatalogueHindranceTable, KindsAndCounts) {
    EXPECT_EQ(static_cast<int>(H::SleepingCat), 0);
    EXPECT_EQ(static_cast<int>(H::CaveSand), 19);
    EXPECT_EQ(static_cast<int>(H::CatSubway), 22);
    EXPECT_EQ(static_cast<int>(H::Max), 23);
    EXPECT_EQ(Hindrance::GetNeedItemCount(H::SleepingCat), 19);
    EXPECT_EQ(Hindrance::GetNeedItemCount(H::Buckect), 11);
    EXPECT_EQ(Hindrance::GetNeedItemCount(H::SubwayRock), 111);
    EXPECT_EQ(Hindrance::GetNeedItemCount(H::CatSubway), 93);
    EXPECT_EQ(Hindrance::GetNeedItemCount(H::None), 0);
    EXPECT_EQ(Hindrance::GetNeedItemCount(H::Max), 0);
    // The upper bound is the 137 item kinds less 15 gems and 3 login rewards: 137 - 15 - 3 = 119.
    for (int n : Hindrance::NeedItemCountT) {
        EXPECT_GE(n, 11);
        EXPECT_LE(n, 119);  // never beyond the findable everyday kinds and outfits
    }
}

TEST(CatalogueHindranceTable, MapRectangles) {
    ASSERT_EQ(Hindrance::MapHindrances.size(), 8u);
    for (H h : {H::ForestPipe, H::ForestRockLower, H::ForestRockUpper, H::RockB1FLower, H::SeaCalm,
                H::SeaPipe, H::SeaRock, H::Ammonite})
        EXPECT_TRUE(Hindrance::MapHindrances.contains(h)) << static_cast<int>(h);
    const Utils::Corner& pipe = Hindrance::MapHindrances.at(H::ForestPipe);
    EXPECT_EQ(pipe.left, 110.0f);
    EXPECT_EQ(pipe.right, 130.0f);
    EXPECT_EQ(pipe.top, -52.0f);
    EXPECT_EQ(pipe.bottom, -64.0f);
    const Utils::Corner& sea = Hindrance::MapHindrances.at(H::SeaCalm);
    EXPECT_TRUE(sea.OverlapPoint({-184.0f, -46.0f}));
    EXPECT_FALSE(sea.OverlapPoint({-178.9f, -30.0f}));
}

TEST_F(CatalogueHindrance, ChkCondAtTheThreshold) {
    struct Case {
        H type;
        int found;
        bool open;
    };
    // The threshold itself opens: SleepingCat needs 19, so 18 stays closed while 19 and 20 open.
    const Case cases[] = {
        {H::SleepingCat, 18, false}, {H::SleepingCat, 19, true}, {H::SleepingCat, 20, true},
        {H::Buckect, 10, false},     {H::Buckect, 11, true},     {H::Tricycle, 18, true},
        {H::SubwayRock, 110, false}, {H::SubwayRock, 111, true}, {H::CatSubway, 93, true},
        {H::CatSubway, 0, false},
    };
    for (const Case& c : cases) {
        found_ = c.found;
        EXPECT_EQ(Hindrance::ChkCond(c.type), c.open)
            << static_cast<int>(c.type) << " with " << c.found;
    }
}

TEST_F(CatalogueHindrance, NoneIsOpenAndOutsideValuesStayClosed) {
    found_ = 0;
    EXPECT_TRUE(Hindrance::ChkCond(H::None));
    found_ = 500;
    EXPECT_TRUE(Hindrance::ChkCond(H::None));
    // Max has a need of 0, so with 500 found a bare comparison would open it; being out of range
    // has to win.
    EXPECT_FALSE(Hindrance::ChkCond(H::Max));
    EXPECT_FALSE(Hindrance::ChkCond(static_cast<H>(-2)));
    EXPECT_FALSE(Hindrance::ChkCond(static_cast<H>(1000)));

    // Without a wired count nothing has been found.
    Hindrance::found_item_count = nullptr;
    // None passes without a count, while Buckect needs 11 and a missing callback counts as 0.
    EXPECT_TRUE(Hindrance::ChkCond(H::None));
    EXPECT_FALSE(Hindrance::ChkCond(H::Buckect));
}

}  // namespace
