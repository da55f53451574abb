#pragma once
// Scenarios of the whole game: the mole executable driven by scripts from a
// fresh data folder, run after run on the same folder, as a player comes back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "TestSupport.h"

class Data;

class ScenarioTest : public ::testing::Test {
protected:
    std::string dir;   // scripts, logs and pictures of the case
    std::string data;  // the data folder every run of the case shares
    std::string clock = "2026-12-26T09:00:00";
    std::string size = "450x800";  // the screen, in either backend
    uint64_t seed = 1;
    std::string lang = "en";
    MoleRun last;  // the last run: status, summary text, log

    void SetUp() override;
    void TearDown() override;

    // Runs the game over `script` ("FRAME COMMAND ARGS" lines) for `frames`
    // frames from `clock`, headless or in the window; returns the summary.
    // A failed exit, a logged error or a script line naming nothing fails the case.
    nlohmann::json Play(const std::string& script, int64_t frames, bool window = false,
                        const std::string& extra = "");
    // The same, with the log and the exit status left for the case to judge.
    nlohmann::json PlayRaw(const std::string& script, int64_t frames, bool window = false,
                           const std::string& extra = "");
    // Comes back to the folder for a few frames: the acorns, the stomach, the
    // tunnels and where the mole stands are as `end` left them.
    nlohmann::json ExpectKeptAfterRestart(const nlohmann::json& end);
    // The game booted in this process on the folder, to read its state;
    // Leave() tears it down again (TearDown does too).
    Data* Open();
    void Leave();
    // Writes a state into the folder in-process, as an earlier session would
    // have left it: boots, lets `set` change the store, writes it, tears down.
    void Seed(const std::function<void(Data&)>& set);
    // Whether a window can be opened here; a case that needs one skips
    // without it (and fails when MOLE_REQUIRE_DISPLAY is set).
    static bool HaveDisplay();

private:
    bool open_ = false;
    int runs_ = 0;
};

#define NEED_WINDOW()                                                                 \
    do {                                                                              \
        if (!ScenarioTest::HaveDisplay()) {                                           \
            if (std::getenv("MOLE_REQUIRE_DISPLAY")) FAIL() << "no DISPLAY";          \
            GTEST_SKIP() << "no window here: scripts/smoke_window.sh runs this under Xvfb"; \
        }                                                                             \
    } while (0)
