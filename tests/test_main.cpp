// The test runner: every test starts and ends with the game's global state
// reset, so tests pass alone, shuffled and in any shard of one process.
#include <gtest/gtest.h>

#include "app/Game.h"

namespace {
class ResetGlobals : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetGameForTests(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ResetGameForTests(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetGlobals);
    return RUN_ALL_TESTS();
}
