// The interface in the window: `tapo` and `shot` as the window runs them, and
// the acorn counter drawn in digit sprites at the fitted scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"

#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Png.h"
#endif

namespace {

[[maybe_unused]] bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

class UIWindowTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override { dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

#ifdef MOLE_HAVE_SDL
// Pixels of the digit sprites' face colour in the counter's corner.
int DigitPixels(const std::vector<uint32_t>& px, int w, int h) {
    int n = 0;
    for (int y = 0; y < h / 8; ++y)
        for (int x = 0; x < w / 2; ++x) {
            const uint32_t p = px[static_cast<size_t>(y) * w + x];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            n += std::abs(r - 0xff) <= 4 && std::abs(g - 0xf6) <= 4 && std::abs(b - 0xe0) <= 4;
        }
    return n;
}
#endif

TEST_F(UIWindowTest, TapoAndShotRunInTheWindow) {
#ifndef MOLE_HAVE_SDL
    GTEST_SKIP() << "built without the window";
#else
    if (!HaveDisplay()) {
        if (std::getenv("MOLE_REQUIRE_DISPLAY")) FAIL() << "no DISPLAY";
        GTEST_SKIP() << "no DISPLAY: scripts/smoke_window.sh runs this under Xvfb";
    }
    const std::string script = dir + "/script.txt";
    std::ofstream(script) << "5 tapo UI/acorn/icon\n8 tapo UI/no_such_thing\n10 shot " << dir << "/a.png\n";
    int area[2] = {0, 0};
    const char* sizes[] = {"450x800", "1080x2340"};
    for (int i = 0; i < 2; ++i) {
        std::filesystem::remove(dir + "/a.png");
        {
            // A game past the opening, whose iris would cover the counter.
            GameOptions seed;
            seed.data_dir = dir + "/d" + std::to_string(i);
            seed.clock = "2026-12-26T09:00:00";
            std::string err;
            ASSERT_TRUE(SeedOpeningSeen(seed, err)) << err;
        }
        MoleRun r = RunMole(std::string("--window ") + sizes[i] + " --frames 14 --script " + script + " --data-dir " + dir +
                                "/d" + std::to_string(i) + " --clock 2026-12-26T09:00:00 --seed 3 --quiet",
                            dir, "SDL_AUDIODRIVER=dummy");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("tapo: no object at 'UI/no_such_thing'"), std::string::npos) << r.err;
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        std::string err;
        ASSERT_TRUE(engine::sdl::ReadPng(dir + "/a.png", w, h, px, err)) << err;
        area[i] = DigitPixels(px, w, h);
        EXPECT_GT(area[i], 0) << sizes[i];
        area[i] = area[i] * 1000 / (h * h / 1000);  // per screen height squared
    }
    // The narrow screen shows the counter smaller for its height (0.82 of the width).
    EXPECT_LT(area[1], area[0]);
#endif
}

}  // namespace
