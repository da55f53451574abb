// The opening iris, a guide's spotlight and the status screen in the window,
// from stores that the case prepares. MOLE_SHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "core/DataHolder.h"
#include "town/Item.h"

#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Png.h"
#endif

namespace {

// Runs the game as a separate process in a window, once for each of three stores, and checks that
// each run leaves a readable picture. Prepare makes a store inside the test's own process and
// returns its directory; RunMole then opens that directory, so the two meet only through the files
// on disk.
class StatusWindowTest : public GameTest {
protected:
    // A store in `sub` made by a game that `setup` changes.
    template <typename F>
    std::string Prepare(const std::string& sub, F setup) {
        ResetGameForTests();
        opt.data_dir = dir + "/" + sub;
        std::filesystem::create_directories(opt.data_dir);
        Boot();
        Data* d = DataHolder::Get();
        if (d) setup(d);
        // Written out before the reset, since the run that reads the store is another process and
        // sees nothing but the files.
        Data::Flush();
        ResetGameForTests();
        return opt.data_dir;
    }
};

TEST_F(StatusWindowTest, OpeningSpotlightAndStatusScreen) {
#ifndef MOLE_HAVE_SDL
    GTEST_SKIP() << "built without the window";
#else
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under Xvfb";
    const std::string guide = Prepare("guide", [](Data* d) { d->AddItem(Item::Type::Candy_0); });
    const std::string status = Prepare("status", [](Data* d) {
        d->SetAchieved(Data::Key::GetOpeningAcorn);
        d->AddAcorn(12);
    });
    const char* keep = std::getenv("MOLE_SHOT_DIR");
    const std::string out = keep && *keep ? std::string(keep) : dir;
    std::filesystem::create_directories(out);
    struct Run {
        std::string data, script, shot;
    };
    // The first store is never prepared, so that run is a first start and shows the opening. The
    // other two begin with one item, and with a set key and 12 acorns.
    const Run runs[] = {
        {dir + "/fresh", "40 shot " + out + "/opening_iris.png\n", out + "/opening_iris.png"},
        {guide, "150 shot " + out + "/guide_spotlight.png\n", out + "/guide_spotlight.png"},
        {status, "10 tapo UI/L_bottom/b_status\n40 tapo UI/status/speed/b_tips\n80 shot " + out + "/status_screen.png\n",
         out + "/status_screen.png"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.shot);
        const std::string script = dir + "/script.txt";
        // The stream is a temporary: it is closed, and the script fully written, at the end of
        // this statement, before the game reads it.
        std::ofstream(script) << r.script;
        // 160 frames reach past the latest picture, at 150. Clock and seed are fixed so that runs
        // do not differ by date or chance.
        MoleRun m = RunMole("--window 450x800 --frames 160 --script " + script + " --data-dir " + r.data +
                                " --clock 2026-12-26T09:00:00 --seed 3 --quiet",
                            dir, "SDL_AUDIODRIVER=dummy");
        ASSERT_EQ(m.status, 0) << m.err;
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        std::string error;
        ASSERT_TRUE(engine::sdl::ReadPng(r.shot, w, h, px, error)) << r.shot << error;
        EXPECT_EQ(w, 450);
    }
#endif
}

}  // namespace
