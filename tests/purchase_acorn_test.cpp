// Acorns for a video: the reward, the cooldown between two videos and the
// day's limit, on the real game with the simulated bridge or the host stand-in.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "services/AdManager.h"
#include "services/HostActivity.h"
#include "services/WebMediator.h"
#include "ui/UIPurchaseAcorn.h"

namespace {
// Plays the screen as a user would: Open shows it, Watch presses its video button. The host lives
// as long as one test, so an answer given to it stays in force until the test replaces it, even
// over a second boot.
class PurchaseAcornTest : public GameTest {
protected:
    Data* data = nullptr;
    std::shared_ptr<HostActivity> host = std::make_shared<HostActivity>();
    // Counts the calls of the callback that Open hands to the screen.
    int closed = 0;
    void BootWithHost() {
        Boot();
        // Fetched anew at each boot, so a test that resets the game and boots again does not read
        // through the old pointer.
        data = DataHolder::Get();
        engine::Application::SetInternetReachable(true);
        WebMediator::no_native = false;
        WebMediator::AttachHost(host);
    }
    void TearDown() override {
        // Reachability is set for the whole application, not for one fixture, so it is put back
        // before the next test.
        engine::Application::SetInternetReachable(false);
        GameTest::TearDown();
    }
    UIPurchaseAcorn* Open() {
        UIPurchaseAcorn::Set([this] { ++closed; });
        Frames(2);  // the video loads
        return UIPurchaseAcorn::Screen();
    }
    // Watches one video to its reward through the open screen.
    void Watch() {
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        UIPurchaseAcorn* s = UIPurchaseAcorn::Screen();
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->AdButtonEnabled());
        s->b_ad->ClickUp.Invoke();
        Frames(2);
    }
};
}  // namespace

TEST_F(PurchaseAcornTest, AWatchedVideoPaysTheGiftAndCloses) {
    BootWithHost();
    const int before = data->GetAcorn();
    // Keeps the total well below 720, where the gift is the lowest one, 50.
    ASSERT_LT(data->status.total_acorn.val(), 600);
    UIPurchaseAcorn* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Manager::instance->ui_mode);
    EXPECT_FALSE(s->GaugeShown()) << "no video was ever watched: no cooldown";
    EXPECT_EQ(s->text_count->text, "0/5");
    Watch();
    EXPECT_EQ(data->GetAcorn(), before + 50);
    EXPECT_EQ(data->settings.acorn_video_count.val(), 1);
    // The test does not close the screen itself: the paid video does, which runs the callback once
    // and hands control back to the game.
    EXPECT_FALSE(UIPurchaseAcorn::IsActive());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Manager::instance->ui_mode);
    EXPECT_TRUE(Manager::instance->running);
}

// The gift grows by ten for each 120 acorns ever earned, from 50 below 720 to
// 200 from 2,400 on.
TEST_F(PurchaseAcornTest, TheGiftGrowsWithTheAcornsEverEarned) {
    BootWithHost();
    struct Row {
        int total, gift;
    } rows[] = {{599, 50}, {719, 50}, {720, 60}, {2399, 190}, {2400, 200}};
    // The gift follows whole steps of 120: 719 holds 5 and gives 50, 720 holds 6 and gives 60,
    // 2399 holds 19 and gives 190. 599 holds only 4, but the floor of 50 applies. The five rows
    // use up the day's five videos, so a sixth would find the button off.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.total);
        data->status.total_acorn.val(row.total);
        // One second more than the 300 s cooldown left by the row before.
        engine::Clock::Advance(301);
        const int before = data->GetAcorn();
        UIPurchaseAcorn* s = Open();
        ASSERT_NE(s, nullptr);
        Watch();
        EXPECT_EQ(data->GetAcorn(), before + row.gift);
    }
}

TEST_F(PurchaseAcornTest, TheCooldownHoldsBetweenTwoVideos) {
    BootWithHost();
    Open();
    Watch();
    engine::Clock::Advance(120);
    UIPurchaseAcorn* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->GaugeShown());
    EXPECT_FALSE(s->AdButtonEnabled());
    EXPECT_EQ(s->time->text, "03:00");
    const float half = s->bar->localScale().x;
    // The bar fills with the time passed while the text counts down the time left: 120 of 300 s is
    // 0.4 of BarMax, and 180 s remain, 03:00.
    EXPECT_NEAR(half, s->BarMax * 0.4f, 0.5f);
    engine::Clock::Advance(180);
    // The screen stayed open over the jump in time; this frame lets it notice that the wait has
    // ended.
    Frames(1);
    EXPECT_FALSE(s->GaugeShown());
    EXPECT_TRUE(s->AdButtonEnabled());
    const int before = data->GetAcorn();
    Watch();
    EXPECT_GT(data->GetAcorn(), before);
}

TEST_F(PurchaseAcornTest, TheDaysLimitHoldsUntilTheNextDay) {
    BootWithHost();
    for (int i = 0; i < 5; ++i) {
        Open();
        Watch();
        // Also runs after the fifth video, so below the cooldown is over and only the day's limit
        // can keep the button off.
        engine::Clock::Advance(301);
    }
    EXPECT_EQ(data->settings.acorn_video_count.val(), 5);
    UIPurchaseAcorn* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text_count->text, "5/5");
    EXPECT_FALSE(s->GaugeShown());
    EXPECT_FALSE(s->AdButtonEnabled());
    UIPurchaseAcorn::SetAdButtonEnable(true);  // a video finishing its load changes nothing
    EXPECT_FALSE(s->AdButtonEnabled());
    UIPurchaseAcorn::ForceClose();
    Frames(1);
    // Next morning the count starts again.
    Data::Flush();
    ResetGameForTests();
    opt.clock = "2026-12-27T08:00:00";
    BootWithHost();
    // Checked before the screen opens: the boot on the new day has already cleared the count.
    EXPECT_EQ(data->settings.acorn_video_count.val(), 0);
    s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text_count->text, "0/5");
    EXPECT_TRUE(s->AdButtonEnabled());
}

TEST_F(PurchaseAcornTest, AFailedVideoChangesNothingAndAClosedScreenStillPays) {
    BootWithHost();
    const int before = data->GetAcorn();
    ASSERT_LT(data->status.total_acorn.val(), 600);
    host->Answer("showVideo", "videoAdFailedToPlay");
    Open();
    Watch();
    EXPECT_EQ(data->GetAcorn(), before);
    EXPECT_EQ(data->settings.acorn_video_count.val(), 0);
    UIPurchaseAcorn* s = UIPurchaseAcorn::Screen();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->b_close->GetEnabled());
    // The back key closes the screen while a video plays: the video still pays.
    host->Answer("showVideo", "");
    Frames(2);
    s->b_ad->ClickUp.Invoke();
    UIPurchaseAcorn::ForceClose();
    Frames(2);
    // The event arrives when the screen is gone, so the reward cannot depend on it. The total of
    // 50 and the count of 1 also show that the failed video left nothing behind.
    HostActivity::Send("videoAdPlayed");
    Frames(2);
    EXPECT_EQ(data->GetAcorn(), before + 50);
    EXPECT_EQ(data->settings.acorn_video_count.val(), 1);
}

TEST_F(PurchaseAcornTest, AVideoTimeAheadOfTheClockCountsAsNow) {
    BootWithHost();
    Open();
    Watch();
    // Puts the clock back behind the video just watched, so its saved time lies in the future.
    engine::Clock::SetNow(engine::Clock::NowTicks() - 24LL * 3600 * engine::Clock::TicksPerSecond + 3600LL * 10'000'000);
    UIPurchaseAcorn* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->GaugeShown());
    // The full 300 s and no more, however far ahead the saved time is.
    EXPECT_EQ(s->time->text, "05:00");
    engine::Clock::Advance(300);
    Frames(1);
    // Taking the future time as now afresh at each look would hold the wait at 05:00; the button
    // returning after 300 s shows that it runs down from one fixed moment.
    EXPECT_TRUE(s->AdButtonEnabled()) << "not locked for good";
}
