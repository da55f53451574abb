// The map and the stamp card in the window, from a store that has explored
// most of the town and played seven days.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"

#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Png.h"
#endif

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class MapWindowTest : public GameTest {};

#ifdef MOLE_HAVE_SDL
// Counts the pixels whose red, green and blue each lie within 6 of the wanted colour. For
// 0x8bc34a, red is 139, so 145 still counts and 146 doesn't. An unreadable picture gives -1, which
// fails any "more than" check.
int Pixels(const std::string& path, uint32_t rgb) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    std::string err;
    if (!engine::sdl::ReadPng(path, w, h, px, err)) return -1;
    int n = 0;
    for (uint32_t p : px) {
        // Converted to int before subtracting, since an unsigned difference would wrap instead of
        // going negative.
        const int dr = static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((rgb >> 16) & 0xFF);
        const int dg = static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((rgb >> 8) & 0xFF);
        const int db = static_cast<int>(p & 0xFF) - static_cast<int>(rgb & 0xFF);
        n += std::abs(dr) <= 6 && std::abs(dg) <= 6 && std::abs(db) <= 6;
    }
    return n;
}
#endif

// Prepares a store in this process, then lets a separate run of the game open it and take the
// pictures.
TEST_F(MapWindowTest, MapAndStampCardAreDrawn) {
#ifndef MOLE_HAVE_SDL
    GTEST_SKIP() << "built without the window";
#else
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        // With this variable set, a missing display is a failure, so a run meant to draw can't
        // pass by skipping.
        if (std::getenv("MOLE_REQUIRE_DISPLAY")) FAIL() << "no DISPLAY";
        GTEST_SKIP() << "no DISPLAY: scripts/smoke_window.sh runs this under Xvfb";
    }
    std::string err;
    ASSERT_TRUE(BootGame(opt, err)) << err;
    Data* d = DataHolder::Get();
    ASSERT_NE(d, nullptr);
    for (Data::Key k : {Data::Key::Opening, Data::Key::GetMap, Data::Key::HelpDailyBonus}) d->SetAchieved(k);
    const auto a = static_cast<Data::Area::Type>(d->current_area);
    for (int y = 0; y < Data::MapHashY; ++y)
        for (int x = 0; x < Data::MapHashX; ++x)
            if ((x * 7 + y * 3) % 23 != 0 && !(y > 25 && x > 110)) d->SetMap(a, x, y, true);
    for (auto w : {Data::WarpData::Type::Home, Data::WarpData::Type::Park, Data::WarpData::Type::Sea})
        d->SetWarp(a, w);
    for (int i = 0; i < 6; ++i) d->Login();
    // The store must be written out before the reset, because the run below reads it from the same
    // directory.
    Data::Flush();
    ResetGameForTests();

    const std::string script = dir + "/script.txt";
    // Each line starts with a frame number. Shots come well after their taps, 35 frames for the
    // map, and the last at 195 fits within the 230 frames run. The temporary stream closes at the
    // end of this statement, so the script is complete before the game reads it.
    std::ofstream(script) << "5 tapo UI/L_bottom/b_map\n40 shot " << dir << "/map.png\n45 tapo UI/map/contents/b_warp\n"
                          << "60 shot " << dir << "/map_warp.png\n65 tapo UI/map/contents/b_close\n"
                          << "100 tapo UI/L_bottom/b_daily_bonus\n195 shot " << dir << "/bonus.png\n";
    // A fixed clock, seed, language and window size keep the pictures comparable between runs.
    const MoleRun r = RunMole("--window 450x800 --frames 230 --script " + script + " --data-dir " + dir +
                                  " --clock 2026-12-26T10:00:00 --seed 3 --quiet --lang en",
                              dir, "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(Pixels(dir + "/map.png", 0x8bc34a), 20000);  // the explored town
    EXPECT_GT(Pixels(dir + "/bonus.png", 0xe53935), 2000);  // the stamps
    // Optionally keeps the shots outside the test directory; overwriting lets the same folder be
    // used again.
    if (const char* keep = std::getenv("MOLE_SHOT_DIR"))
        for (const char* f : {"map.png", "map_warp.png", "bonus.png"})
            std::filesystem::copy_file(dir + "/" + f, std::string(keep) + "/" + f,
                                       std::filesystem::copy_options::overwrite_existing);
#endif
}

}  // namespace
