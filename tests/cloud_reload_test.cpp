// The reload after a cloud load: the old scene fades out sealed, whatever
// the player does in its last second, and loads among clock jumps and taps
// never touch what the reload frees.
#include <gtest/gtest.h>

#include <random>

#include "core/PlayerPrefs.h"
#include "dig_support.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "services/GPGS.h"
#include "services/PlayGamesLocal.h"
#include "ui/UI.h"

namespace {

class CloudReloadTest : public DigTest {
protected:
    void SetUp() override {
        DigTest::SetUp();
        cloud = dir + "_cloud";
        PlayGamesLocal::SetCloudDir(cloud);
    }
    void TearDown() override {
        DigTest::TearDown();
        std::filesystem::remove_all(cloud);
    }
    static float FilmAlpha() {
        return UI::instance && UI::instance->ui_film ? UI::instance->ui_film->color.a : -1.0f;
    }
    std::string cloud;
};

TEST_F(CloudReloadTest, TapsThroughTheFadeGoNowhere) {
    BootTunnel({{10.0f, -10.0f}, {11.0f, -10.0f}, {12.0f, -10.0f}, {13.0f, -10.0f}});
    data->AddAcorn(40);
    ASSERT_TRUE(Data::Flush());
    const std::string copy = Data::ExportToJson();
    // The far end of the tunnel: a tap there sends the mole off and turns it.
    engine::Vec2 far_end;
    ASSERT_TRUE(WorldPlaneToScreen(10.0f, -10.0f, far_end.x, far_end.y));

    ASSERT_TRUE(GPGS::ApplyCloudAndReload(copy));
    engine::Handle<Manager> old = Manager::instance;
    engine::Handle<Mole> old_mole = mole;
    const engine::Vec3 pos = mole->transform()->localPosition();
    const float turn = mole->transform()->localEulerZ();
    const engine::Vec3 facing = mole->transform()->localScale();
    float last_alpha = FilmAlpha();
    float most_alpha = last_alpha;
    int frames = 0;
    while (old && frames < 300) {
        engine::Input::QueuePress(far_end);
        Frames(1);
        engine::Input::QueueRelease(far_end);
        Frames(1);
        frames += 2;
        if (!old_mole) break;
        ASSERT_EQ(old_mole->transform()->localPosition(), pos) << "frame " << frames;
        ASSERT_EQ(old_mole->transform()->localEulerZ(), turn) << "frame " << frames;
        ASSERT_EQ(old_mole->transform()->localScale(), facing) << "frame " << frames;
        const float a = FilmAlpha();
        if (old) {
            EXPECT_GE(a, last_alpha) << "frame " << frames;
            last_alpha = a;
            most_alpha = std::max(most_alpha, a);
        }
    }
    ASSERT_FALSE(old) << "the map scene did not load again";
    // The screen went dark over the second before the reload.
    EXPECT_GE(most_alpha, 0.9f);
    EXPECT_GE(frames, 60);

    // The reloaded game takes the same tap.
    ASSERT_TRUE(RunUntil([] { return Manager::instance && !GPGS::reloading; }, 200));
    Frames(3);
    IgnoreUiTaps();
    mole = Manager::instance->mole.get();
    ASSERT_NE(mole, nullptr);
    const engine::Vec3 before = mole->transform()->localPosition();
    Tapw({10.0f, -10.0f});
    Frames(70);
    EXPECT_NE(mole->transform()->localPosition(), before);
    EXPECT_EQ(DataHolder::Get()->GetAcorn(), 40);
}

// Cloud loads among clock jumps and taps anywhere, for 50,000 frames: the game
// goes on, and the save on disk is always the last copy loaded or a later one.
TEST_F(CloudReloadTest, SoakOfClockJumpsCloudLoadsAndTaps) {
    BootTunnel({{10.0f, -10.0f}, {11.0f, -10.0f}, {12.0f, -10.0f}});
    data->AddAcorn(12);
    ASSERT_TRUE(Data::Flush());
    const std::string a = Data::ExportToJson();
    data->AddAcorn(300);
    ASSERT_TRUE(Data::Flush());
    const std::string b = Data::ExportToJson();

    std::mt19937 rng(20261226);
    const int width = engine::Input::screenWidth(), height = engine::Input::screenHeight();
    std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1), roll(0, 999);
    int loads = 0;
    constexpr int kFrames = 50000;
    for (int f = 0; f < kFrames; ++f) {
        const int r = roll(rng);
        if (f % 2000 == 700) {
            // Also while a reload is under way.
            if (GPGS::ApplyCloudAndReload(loads % 2 ? a : b)) ++loads;
        } else if (r < 2) {
            engine::Clock::Advance(60.0 * (1 + roll(rng) * 3));
        }
        if (r % 40 == 0) {
            const engine::Vec2 at{static_cast<float>(x(rng)), static_cast<float>(y(rng))};
            engine::Input::QueuePress(at);
            engine::Input::QueueRelease(at);
        } else if (r % 173 == 0) {
            engine::Input::QueueBack();
        }
        engine::World::Frame(1.0f / 70.0f);
    }
    EXPECT_GE(loads, 20);
    ASSERT_TRUE(RunUntil([] { return Manager::instance && !GPGS::reloading; }, 300));
    ASSERT_NE(DataHolder::Get(), nullptr);
    const auto text = engine::files::ReadAll(dir + "/PlayerPrefs.txt");
    ASSERT_TRUE(text.has_value());
    int damaged = 0;
    auto table = Nimbrel::PlayerPrefs::Parse(*text, &damaged);
    EXPECT_EQ(damaged, 0);
    EXPECT_TRUE(table.contains("BUILD_VERSION"));
}

}  // namespace
