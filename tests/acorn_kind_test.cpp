// The kind of a new acorn: the acorn level's weights, the balance at high
// levels and the rare rainbow.
#include "acorn_fixture.h"

namespace {
void FindItems(Data* d, int n) {
    for (int i = 0; i < n; ++i) d->achieved_items.insert(i);
}
}  // namespace

TEST_F(AcornTest, RainbowWaitByTotalEarned) {
    BootAcorns();
    for (auto [total, wait] : std::vector<std::pair<int, int>>{
             {0, 600}, {2999, 600}, {3000, 480}, {4999, 300}, {5000, 200}, {6000, 120}, {9'999'999, 120}}) {
        data->status.total_acorn.val(total);
        EXPECT_EQ(Acorn::GetConfirmRainbowTime(), wait) << total;
    }
}

TEST_F(AcornTest, KindsFollowTheAcornLevel) {
    BootAcorns();
    // Level 0: only normal acorns.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Acorn::Select(), Acorn::Type::Normal);
    EXPECT_EQ(data->acorn_patterns[0], 100);

    // Level 25 (22 / 52 / 26): a normal choice turns silver while more normals
    // than silvers have come.
    data->ability.acorn = 25;
    data->acorn_patterns = {10, 10, 0, 0};
    std::array<int, 4> seen{};
    for (int i = 0; i < 2000; ++i) {
        const auto before = data->acorn_patterns;
        const Acorn::Type t = Acorn::Select();
        ASSERT_NE(t, Acorn::Type::Rainbow);
        ++seen[static_cast<size_t>(t)];
        if (t == Acorn::Type::Normal) {
            ASSERT_LE(before[0], before[1]) << i;
        }
        auto after = before;
        ++after[static_cast<size_t>(t)];
        ASSERT_EQ(data->acorn_patterns, after);
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_NEAR(seen[2] / 2000.0, 0.26, 0.04);
    EXPECT_GT(seen[1], seen[0]);
    // The edge itself: 11 normal against 10 silver never stays normal.
    for (int i = 0; i < 200; ++i) {
        data->acorn_patterns = {11, 10, 0, 0};
        ASSERT_NE(Acorn::Select(), Acorn::Type::Normal);
    }
}

TEST_F(AcornTest, RainbowEveryTenthChoiceOnceTheWaitHasPassed) {
    BootAcorns();
    struct Case {
        int total, items;
        bool rainbow;
    };
    for (Case c : {Case{4499, 137, false}, Case{10000, 80, false}, Case{10000, 81, true}}) {
        SCOPED_TRACE(testing::Message() << c.total << " earned, " << c.items << " items");
        data->status.total_acorn.val(c.total);
        data->achieved_items.clear();
        FindItems(data, c.items);
        Acorn::rainbow_count = 0;
        Acorn::rainbow_time = 1e6f;
        int rainbows = 0;
        for (int i = 1; i <= 100; ++i) {
            const auto before = data->acorn_patterns;
            const bool r = Acorn::Select() == Acorn::Type::Rainbow;
            rainbows += r;
            if (!c.rainbow) continue;
            EXPECT_EQ(r, i == 10) << i;  // the draw also restarts the wait
            if (r) {
                EXPECT_EQ(data->acorn_patterns, before);  // not counted
            }
        }
        EXPECT_EQ(rainbows, c.rainbow ? 1 : 0);
        if (!c.rainbow) continue;
        // The wait at 10,000 earned is 120 seconds.
        EXPECT_LT(Acorn::rainbow_time, 1.0f);
        Acorn::rainbow_count = 0;
        Acorn::rainbow_time = 119.9f;
        for (int i = 0; i < 10; ++i) EXPECT_NE(Acorn::Select(), Acorn::Type::Rainbow);
        Acorn::rainbow_time = 120.0f;
        for (int i = 0; i < 9; ++i) EXPECT_NE(Acorn::Select(), Acorn::Type::Rainbow);
        EXPECT_EQ(Acorn::Select(), Acorn::Type::Rainbow);
    }
}
