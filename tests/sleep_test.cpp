// The sleeping screen: falling asleep on an empty stomach, the refill on the
// wall clock, waking by itself or by a rewarded video, and the daily limit.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "services/AdManager.h"
#include "services/HostActivity.h"
#include "services/WebMediator.h"
#include "ui/UI.h"
#include "ui/UIPurchaseAcorn.h"
#include "ui/UISleeping.h"
#include "world/Mole.h"

namespace {
using S = UISleeping::State;

// Boots a game, keeps handles to its data and sleeping screen, and drives both by frames and
// direct clicks. Both pointers are null until BootGame has run, so call it before the other
// helpers.
class SleepTest : public GameTest {
protected:
    Data* data = nullptr;
    UISleeping* screen = nullptr;
    void BootGame(bool first_sleep_seen = true) {
        Boot();
        // Videos are offered only with a network, the simulated ones too.
        engine::Application::SetInternetReachable(true);
        data = DataHolder::Get();
        screen = UISleeping::instance;
        ASSERT_NE(screen, nullptr);
        // With the key set the start clip runs at once; passing false lets the first-sleep lines
        // come up and hold it.
        if (first_sleep_seen) data->SetAchieved(Data::Key::FirstSleep);
    }
    void TearDown() override {
        // The reachable flag is static and outlives the game, so it is put back here for the tests
        // that follow.
        engine::Application::SetInternetReachable(false);
        GameTest::TearDown();
    }
    // Empties the stomach and runs until the screen is up.
    void FallAsleep() {
        data->DelStomach(100);
        // The screen passes through Prepare before Show, hence the wait of up to 600 frames. A
        // failed ASSERT leaves only this helper, not the calling test.
        for (int i = 0; i < 600 && screen->state != S::Show; ++i) Frames(1);
        ASSERT_EQ(screen->state, S::Show);
    }
    void RunUntilHidden(int frames = 600) {
        for (int i = 0; i < frames && screen->state != S::Hide; ++i) Frames(1);
    }
    static void Click(TouchEvent* t) {
        ASSERT_NE(t, nullptr);
        t->ClickUp.Invoke();
    }
    // Stored sleep start, read back from the store as the next start would.
    int64_t StoredSleep() const { return data->status.sleeping_time; }
};
}  // namespace

TEST_F(SleepTest, AnEmptyStomachSleepsAndTheClockRefillsItToWaking) {
    BootGame();
    FallAsleep();
    EXPECT_TRUE(data->IsSleeping());
    EXPECT_TRUE(Manager::instance->ui_mode);
    EXPECT_EQ(Manager::instance->mole->state, Mole::State::Sleeping);
    EXPECT_GT(StoredSleep(), 0);
    // 59 s: nine points, and the odd five seconds are dropped.
    data->SetSleepingTime(0);
    engine::Clock::Advance(59);
    Frames(1);
    EXPECT_EQ(data->status.stomach, 9);
    EXPECT_EQ(screen->shown_stomach, 9);
    // The stored start moves to the present and not to 54 s after the old one, which would leave 5
    // s here.
    EXPECT_LT(Utils::PassedTime(StoredSleep()), 1.0f);
    // Ten minutes more: full, and the mole wakes.
    engine::Clock::Advance(600);
    // A point takes six seconds, so 600 s are worth 100; 9 + 100 is held at 100.
    Frames(1);
    EXPECT_EQ(data->status.stomach, 100);
    Frames(1);
    EXPECT_FALSE(data->IsSleeping());
    EXPECT_EQ(screen->state, S::Wakeup);
    RunUntilHidden();
    EXPECT_EQ(screen->state, S::Hide);
    EXPECT_FALSE(Manager::instance->ui_mode);
    EXPECT_EQ(Manager::instance->mole->state, Mole::State::Stay);
}

TEST_F(SleepTest, ASleepSurvivesARestartAndTheClosedTimeCounts) {
    BootGame();
    FallAsleep();
    engine::Clock::Advance(30);
    Frames(1);
    ASSERT_EQ(data->status.stomach, 5);
    // The restart reads the store, so the five points and the sleep start have to be written
    // before the reset.
    Data::Flush();
    // Closed for a minute.
    const int64_t later = engine::Clock::NowTicks() + 60 * engine::Clock::TicksPerSecond;
    // The reset ends the running game, so `data` and `screen` must not be used until they are
    // fetched again below.
    ResetGameForTests();
    // Cleared so that no clock option competes with the time set by hand on both sides of the
    // boot.
    opt.clock.clear();
    engine::Clock::SetNow(later);
    std::string err;
    // The global function, which the fixture's method of the same name hides.
    ASSERT_TRUE(::BootGame(opt, err)) << err;
    engine::Clock::SetNow(later);
    Frames(3);
    data = DataHolder::Get();
    screen = UISleeping::instance;
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(data->IsSleeping());
    EXPECT_EQ(screen->state, S::Show) << "shown at once, no start clip";
    // 5 points stored plus 60 s / 6 = 10 for the time closed.
    EXPECT_EQ(data->status.stomach, 15);
}

TEST_F(SleepTest, ASleepStartAheadOfTheClockCountsAsNow) {
    BootGame();
    FallAsleep();
    // The clock was set back an hour.
    engine::Clock::SetNow(engine::Clock::NowTicks() - 3600 * engine::Clock::TicksPerSecond);
    // Left alone, the start would lie an hour ahead and the passed time would be negative until
    // the clock caught up. This frame pulls it back, so 12 s later two points are there.
    Frames(1);
    EXPECT_TRUE(data->IsSleeping());
    EXPECT_LE(StoredSleep(), engine::Clock::NowTicks());
    engine::Clock::Advance(12);
    Frames(1);
    EXPECT_EQ(data->status.stomach, 2) << "the refill goes on from the new now";
}

TEST_F(SleepTest, SleepWaitsForAnIdleMoleInItsFreeMode) {
    BootGame();
    Mole* mole = Manager::instance->mole.get();
    data->DelStomach(100);
    // Each function breaks one condition for falling asleep. The unary plus turns the lambdas into
    // plain function pointers, because the braced list needs one common type.
    for (auto block : {+[](Mole* m) { m->state = Mole::State::Move; },
                       +[](Mole* m) { m->mode = Mole::Mode::Exploring; },
                       +[](Mole* m) { m->rotate = Mole::Rotate::Vertical; }}) {
        Mole::State st = mole->state;
        Mole::Mode md = mole->mode;
        Mole::Rotate rt = mole->rotate;
        mole->state = Mole::State::Stay;
        block(mole);
        mole->running = false;  // hold the mole as it is
        Frames(3);
        EXPECT_EQ(screen->state, S::Hide);
        // All three are put back before the mole runs again; otherwise a later case could pass on
        // an earlier one's block.
        mole->state = st;
        mole->mode = md;
        mole->rotate = rt;
        mole->running = true;
    }
    EXPECT_FALSE(data->IsSleeping());
}

TEST_F(SleepTest, AWatchedVideoWakesTheMoleAtTheHostsAnswer) {
    BootGame();
    auto host = std::make_shared<HostActivity>();
    engine::Application::SetInternetReachable(true);
    struct Net {
        ~Net() { engine::Application::SetInternetReachable(false); }
    } restore;
    // Sends the video request to the attached host instead of the simulated video.
    WebMediator::no_native = false;
    WebMediator::AttachHost(host);
    host->Answer("showVideo", "");  // the host answers when the test says so
    FallAsleep();
    engine::Clock::Advance(240);
    Frames(40);  // the monitor asks for a video and offers the button
    ASSERT_EQ(data->status.stomach, 40);
    ASSERT_TRUE(screen->WakeupButtonShown());
    Click(screen->b_wakeup.get());
    EXPECT_TRUE(screen->ads_info->activeSelf());
    Click(screen->b_play.get());
    EXPECT_EQ(host->CountCalls("showVideo"), 1);
    // The 70 frames show that time alone brings no reward; the game stays paused until the host's
    // message.
    Frames(70);
    EXPECT_EQ(data->status.stomach, 40) << "nothing before the answer";
    EXPECT_FALSE(Manager::instance->running);
    HostActivity::Send("videoAdPlayed");
    Frames(1);
    // The reward stops one point short of full: 40 becomes 99, and the mole wakes once the last
    // point has come in the frames below.
    EXPECT_EQ(data->status.stomach, 99);
    EXPECT_EQ(data->settings.wakeup_video_count.val(), 1);
    EXPECT_TRUE(Manager::instance->running);
    for (int i = 0; i < 140 && data->IsSleeping(); ++i) Frames(1);
    EXPECT_EQ(data->status.stomach, 100);
    EXPECT_FALSE(data->IsSleeping());
}

TEST_F(SleepTest, TheWakeupButtonHidesForAFullishStomachAndTheSixthTapMeetsTheLimit) {
    BootGame();
    FallAsleep();
    Frames(40);
    EXPECT_TRUE(screen->WakeupButtonShown());
    // 80 hides the button, while the 40 of the watched-video test still shows it. The 40 frames
    // give the monitor time to notice each change.
    data->AddStomach(80);
    Frames(40);
    EXPECT_FALSE(screen->WakeupButtonShown());
    data->DelStomach(80);
    // Five videos count as the whole day's allowance, so the next tap gets the limit panel in
    // place of the offer.
    data->SetWakeupVideoCount(5);
    Frames(40);
    ASSERT_TRUE(screen->WakeupButtonShown()) << "the daily limit does not hide the button";
    Click(screen->b_wakeup.get());
    EXPECT_TRUE(screen->free_video_over->activeSelf());
    EXPECT_FALSE(screen->ads_info->activeSelf());
    EXPECT_TRUE(screen->ForceClose());
    EXPECT_FALSE(screen->free_video_over->activeSelf());
    EXPECT_FALSE(screen->ForceClose());
}

TEST_F(SleepTest, AFailedVideoShowsTheNoticeAndTheBackKeyLeavesIt) {
    BootGame();
    FallAsleep();
    Frames(40);
    Click(screen->b_wakeup.get());
    Click(screen->b_play.get());
    ASSERT_EQ(WebMediator::OverlayKind(), "video");
    // Cancel the simulated video.
    WebMediator::instance->cancel_ad = true;
    Frames(80);
    EXPECT_TRUE(screen->failure_video->activeSelf());
    // Unlike the limit panel, the notice is not closed by ForceClose; it takes a tap on the notice
    // itself.
    EXPECT_FALSE(screen->ForceClose());
    Frames(40);
    EXPECT_FALSE(screen->WakeupButtonShown());
    Click(screen->failure_video->GetComponent<TouchEvent>());
    EXPECT_FALSE(screen->failure_video->activeSelf());
    // A cancelled video does not use up one of the day's five.
    EXPECT_EQ(data->settings.wakeup_video_count.val(), 0);
}

TEST_F(SleepTest, TheFirstSleepShowsItsLinesWithTheClipHeld) {
    BootGame(false);
    data->DelStomach(100);
    for (int i = 0; i < 200 && !screen->msg_board; ++i) Frames(1);
    ASSERT_TRUE(screen->msg_board);
    Frames(200);
    EXPECT_EQ(screen->state, S::Prepare) << "the start clip waits for the lines";
    // Three taps take the lines to their end, with 20 frames after each for the board to react;
    // the start clip then runs on to Show.
    for (int i = 0; i < 3; ++i) {
        Click(screen->msg_touch.get());
        Frames(20);
    }
    Frames(200);
    EXPECT_TRUE(data->IsAcheved(Data::Key::FirstSleep));
    EXPECT_FALSE(screen->msg_board);
    EXPECT_EQ(screen->state, S::Show);
}

TEST_F(SleepTest, TheTemplatesCarryEveryPartTheScreensUse) {
    BootGame();
    UISleeping& s = *screen;
    const void* parts[] = {s.sleeping_mole.get(), s.burrow.get(), s.stomach.get(), s.stomach_bar.get(),
                           s.stomach_num.get(), s.timer.get(), s.bar.get(), s.desc.get(), s.anim.get(),
                           s.sound.get(), s.b_wakeup.get(), s.wakeup_sr.get(), s.wakeup_video_bg.get(),
                           s.wakeup_text.get(), s.wakeup_video_count.get(), s.ads_info.get(),
                           s.ads_info_text.get(), s.b_play.get(), s.b_play_sr.get(), s.play_text.get(),
                           s.icon_play.get(), s.b_close.get(), s.failure_video.get(), s.failure_video_text.get(),
                           s.free_video_over.get(), s.free_video_over_text.get(), s.free_video_over_count.get(),
                           s.b_free_video_over_close.get()};
    // The failure message names a part by its index in the list above, counted from 0.
    for (size_t i = 0; i < std::size(parts); ++i) EXPECT_NE(parts[i], nullptr) << "part " << i;
    EXPECT_NE(s.anim->GetState("sleeping_start"), nullptr);
    EXPECT_NE(s.anim->GetState("sleeping_end"), nullptr);
    for (const char* path : {"Prefab/msg_sleep", "Prefab/puchase_acorn", "Prefab/ad_video", "Prefab/ad_interstitial"})
        EXPECT_TRUE(engine::Content::HasTemplate(path)) << path;
    UIPurchaseAcorn::Set(nullptr);
    UIPurchaseAcorn* p = UIPurchaseAcorn::Screen();
    ASSERT_NE(p, nullptr);
    const void* buy[] = {p->name.get(), p->b_close.get(), p->icon_b_close.get(), p->b_ad.get(), p->text_b_ad.get(),
                         p->icon_b_ad.get(), p->reward_acorn.get(), p->desc.get(), p->text_count.get(),
                         p->gauge.get(), p->bar.get(), p->time.get()};
    for (size_t i = 0; i < std::size(buy); ++i) EXPECT_NE(buy[i], nullptr) << "buy part " << i;
    UIPurchaseAcorn::ForceClose();
}
