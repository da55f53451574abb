#pragma once
// Shared fixtures: a fresh data folder and a booted game, stepped by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "engine/World.h"

inline std::string FreshDir(std::string tag) {
    for (char& c : tag)
        if (c == '/') c = '_';  // parameterised test names
    auto base = std::filesystem::temp_directory_path() / ("mole_test_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base.string();
}

// The mole executable run as a player would run it: its exit status, standard
// output and standard error (kept in `dir`). `env` sets variables for it.
struct MoleRun {
    int status = -1;
    std::string out, err;
};

inline MoleRun RunMole(const std::string& args, const std::string& dir, const std::string& env = "") {
    std::string err_path = dir + "/stderr.txt";
    std::string cmd = (env.empty() ? std::string() : "env " + env + " ") + MOLE_BINARY + " " + args + " 2>" + err_path;
    MoleRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    r.status = ::pclose(p);
    std::ifstream e(err_path);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
}

// Leaves in the data folder a store that holds only the flag of the opening
// sequence (tests/game_support.cpp).
bool SeedOpeningSeen(const GameOptions& opt, std::string& error);
// Pages through and closes every message box that opens, one back key a frame,
// for at most `frames` frames; true when none is left open.
bool CloseMessages(int frames = 600);
// Lets the UI input channel hit nothing.
void IgnoreUiTaps();

class GameTest : public ::testing::Test {
protected:
    std::string dir;
    GameOptions opt;

    void SetUp() override {
        ResetGameForTests();
        dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        opt.data_dir = dir;
        opt.clock = "2026-12-26T09:00:00";
        opt.lang = "en";
    }
    void TearDown() override {
        ResetGameForTests();
        std::filesystem::remove_all(dir);
    }
    // False: the store already holds the flag of the opening sequence, so a game
    // starts without it; true: the very first start, opening included.
    bool fresh_game = false;
    // False: the UI input channel hits nothing, so a case that taps the world
    // anywhere on the screen is not taken by the bottom menu over it.
    bool ui_taps = true;
    // Boots and runs until the map scene has started and the boot scene is gone.
    void Boot(int frames = 3) {
        std::string err;
        if (!fresh_game && !std::filesystem::exists(opt.data_dir + "/PlayerPrefs.txt")) {
            ASSERT_TRUE(SeedOpeningSeen(opt, err)) << err;
        }
        ASSERT_TRUE(BootGame(opt, err)) << err;
        Frames(frames);
        if (!ui_taps) IgnoreUiTaps();
    }
    static void Frames(int n, float dt = 1.0f / 70.0f) {
        for (int i = 0; i < n; ++i) engine::World::Frame(dt);
    }
};
