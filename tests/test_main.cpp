// The test runner: every test starts and ends with the game's global state
// reset, so tests pass alone, shuffled and in any shard of one process.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "town/Hindrance.h"

namespace {
// The game's globals (ResetGameForTests, which cases also call between two
// boots), then the hooks a case may replace for its whole run.
void ResetBetweenTests() {
    ResetGameForTests();
    Hindrance::ResetForTests();
}

class ResetGlobals : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetBetweenTests(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ResetBetweenTests(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetGlobals);
    return RUN_ALL_TESTS();
}
