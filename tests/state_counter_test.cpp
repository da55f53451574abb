// The rolling number of the acorn counter and the stomach gauge.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Counter.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

class StateCounter : public ::testing::Test {
protected:
    void SetUp() override { ResetGameForTests(); }
    void TearDown() override { ResetGameForTests(); }

    // Starts at `start` with `pending` to go and the owner's true value `truth`;
    // returns every number shown, one per step of 0.05 s.
    std::vector<int> Roll(int start, int pending, int truth, int max_steps = 200) {
        shown.clear();
        Counter c;
        c.Init(start, [truth] { return truth; }, [this](int v) { shown.push_back(v); });
        shown.clear();
        c.Set(pending);
        for (int i = 0; i < max_steps && c.reserved_value != 0; ++i) {
            engine::World::Frame(0.05f);
            c.Update(1.0f);
        }
        EXPECT_EQ(c.reserved_value, 0);
        return shown;
    }
    std::vector<int> shown;
};

TEST_F(StateCounter, StepsShrinkWithThePendingDigits) {
    auto s = Roll(0, 123, 123);
    ASSERT_EQ(s.size(), 28u);
    EXPECT_EQ(s[0], 36);
    EXPECT_EQ(s[1], 40);
    EXPECT_EQ(s[20], 116);
    EXPECT_EQ(s[21], 117);
    EXPECT_EQ(s.back(), 123);

    s = Roll(20, -10, 10);
    EXPECT_EQ(s, (std::vector<int>{16, 15, 14, 13, 12, 11, 10}));

    s = Roll(0, 100000, 100000);
    EXPECT_EQ(s, std::vector<int>{100000});

    s = Roll(0, 9999999, 9999999);  // seven digits: steps of 14^6 until fewer remain
    EXPECT_EQ(s[0], 7529536);
    EXPECT_EQ(s.back(), 9999999);

    // The last step shows the owner's value, whatever the sum says.
    s = Roll(50, 3, 60);
    EXPECT_EQ(s, (std::vector<int>{51, 52, 60}));
}

TEST_F(StateCounter, StepSizes) {
    struct Row {
        int pending, step;
    } rows[] = {{1, 1}, {-9, -1}, {10, 4}, {99, 4}, {100, 36}, {-999, -36}, {1000, 512},
                {10000, 10000}, {99999, 10000}, {100000, 100000}, {248832, 248832}, {999999, 248832}};
    for (const auto& r : rows) {
        Counter c;
        c.reserved_value = r.pending;
        EXPECT_EQ(c.ChangeValue(), r.step) << r.pending;
    }
}

TEST_F(StateCounter, NothingPendingNothingMoves) {
    int calls = 0;
    Counter c;
    c.Init(7, [] { return 99; }, [&calls](int) { ++calls; });
    EXPECT_EQ(calls, 1);  // the start value is shown
    c.Set(5);
    c.Set(-5);
    engine::World::Frame(1.0f);
    c.Update(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c.value, 7);
    EXPECT_EQ(c.elapsed_time, 0.0f);

    // One step per interval, however long the frame; slower at half speed.
    c.Set(3);
    engine::World::Frame(0.04f);
    c.Update(1.0f);
    EXPECT_EQ(c.value, 7);
    engine::World::Frame(0.019f);
    c.Update(0.5f);
    EXPECT_EQ(c.value, 7);
    engine::World::Frame(1.0f);
    c.Update(1.0f);
    EXPECT_EQ(c.value, 8);
    EXPECT_EQ(c.reserved_value, 2);
}

}  // namespace
