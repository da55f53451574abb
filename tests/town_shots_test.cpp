// Pictures of the town's movers through the window's painter: the train at the
// platform with its riders, a car on the road, shoppers on the pavement. Runs
// only when MOLE_TOWN_SHOTS names a folder for the PNG files.
#ifdef MOLE_HAVE_SDL
#include <cstdlib>

#include "engine/Input.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/Png.h"
#include "media/DisplayManager.h"
#include "town_support.h"

namespace {

class TownShots : public TownLifeTest {
protected:
    std::string out;
    engine::sdl::Painter painter;

    void Shot(const std::string& name, engine::Vec2 at, int w, int h) {
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        engine::Input::SetScreenSize(w, h);
        const engine::Vec3 p = cam->transform()->localPosition();
        cam->transform()->SetLocalPosition({at.x, at.y, p.z});
        engine::sdl::Canvas cv;
        cv.Resize(w, h);
        painter.Paint(cv);
        std::string err;
        EXPECT_TRUE(engine::sdl::WritePng(out + "/" + name + ".png", w, h, cv.px, err)) << err;
        cam->transform()->SetLocalPosition(p);
    }
};

TEST_F(TownShots, TrainCarAndPavement) {
    const char* dir = std::getenv("MOLE_TOWN_SHOTS");
    if (!dir) GTEST_SKIP() << "set MOLE_TOWN_SHOTS to a folder";
    out = dir;
    std::string err;
    ASSERT_TRUE(painter.Init(err)) << err;
    opt.seed = 3;
    BootTown();
    data->SetAchieved(Data::Key::GetOpeningAcorn);

    // The train in the station while some ride and others still board.
    bool got = false;
    for (int i = 0; i < 70 * 60 * 4 && !got; ++i) {
        Frames(1);
        got = train->state == Train::State::Stop && Train::Riders() >= 2 && train->elapsed_time > 3.0f;
    }
    EXPECT_TRUE(got);
    Shot("train_platform", {328.0f, -113.0f}, 450, 800);
    Shot("train_platform_wide", {340.0f, -113.0f}, 1600, 800);

    // A car on the road about to catch the mole.
    mole->Cleanup(front->unsafe_nodes.at(1)->id);
    back->expire_time = 1000.0f;
    front->elapsed_time = front->expire_time;
    ASSERT_TRUE(RunUntil([&] { return front->Exist() && front->per > 0.7f; }, 70 * 4));
    Shot("car_road", {125.0f, 1.0f}, 450, 800);
    ASSERT_TRUE(RunUntil([&] { return front->crash; }, 70 * 2));
    Shot("car_hit", {125.0f, 1.0f}, 450, 800);

    mole->Cleanup(10100);
    Frames(70 * 20);
    Shot("pavement_shops", {240.0f, 2.0f}, 1600, 800);
    Shot("store_b1f", {262.0f, -36.0f}, 1600, 800);
}

}  // namespace
#endif

#ifdef MOLE_HAVE_SDL
namespace {
// Save folders with the mole on the road and on the subway platform, for
// window runs of those places (`mole --data-dir FOLDER --screenshot ...`).
TEST_F(TownLifeTest, ShotStores) {
    const char* dir = std::getenv("MOLE_TOWN_SHOTS");
    if (!dir) GTEST_SKIP() << "set MOLE_TOWN_SHOTS to a folder";
    struct Place {
        const char* name;
        int node;
    } places[] = {{"store_road", 10152}, {"store_subway", 20642}, {"store_subway_r", 20639}};
    for (const Place& p : places) {
        ResetGameForTests();
        opt.data_dir = std::string(dir) + "/" + p.name;
        std::filesystem::remove_all(opt.data_dir);
        std::filesystem::create_directories(opt.data_dir);
        BootTown();
        data->SetAchieved(Data::Key::GetOpeningAcorn);
        mole->Cleanup(p.node);
        Frames(2);
        EXPECT_EQ(data->current_id, p.node);
        EXPECT_TRUE(Data::Flush());
    }
}
}  // namespace
#endif
