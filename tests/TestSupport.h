#pragma once
// Shared fixtures: a fresh data folder and a booted game, stepped by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "engine/World.h"

inline std::string FreshDir(const std::string& tag) {
    auto base = std::filesystem::temp_directory_path() / ("mole_test_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base.string();
}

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
    // Boots and runs until the map scene has started and the boot scene is gone.
    void Boot(int frames = 3) {
        std::string err;
        ASSERT_TRUE(BootGame(opt, err)) << err;
        Frames(frames);
    }
    static void Frames(int n, float dt = 1.0f / 70.0f) {
        for (int i = 0; i < n; ++i) engine::World::Frame(dt);
    }
};
