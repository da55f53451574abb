// The daily bonus screen: seven days of the real game on one data folder, and
// the gift lost when the screen closes before it is credited.
#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "engine/Components.h"
#include "media/SoundManager.h"
#include "town/Bonus.h"
#include "town/Item.h"
#include "ui/UI.h"
#include "ui/UIAcornObject.h"
#include "ui/UIDailyBonus.h"

namespace {

class BonusTest : public GameTest {};

// The gift is half the reward in whole numbers, 201 giving 100. It does not grow past 100 here:
// 202 would halve to 101 and still gives 100.
TEST_F(BonusTest, GiftGrowsWithTheAcornsEarned) {
    struct Case {
        int reward, gift;
    };
    for (const Case c : {Case{50, 25}, Case{60, 30}, Case{190, 95}, Case{200, 100}, Case{201, 100}, Case{202, 100}})
        EXPECT_EQ(UIDailyBonus::GiftFor(c.reward), c.gift) << c.reward;
}

// Prepares a store in this process, plays seven days as separate runs of the game on it, then
// boots the store here again to read what they left.
TEST_F(BonusTest, SevenDaysOfRunsStampTheCardAndGiveTheGoldClock) {
    // A store past the opening whose bonus button is in use.
    std::string err;
    ASSERT_TRUE(BootGame(opt, err)) << err;
    Data* d = DataHolder::Get();
    ASSERT_NE(d, nullptr);
    d->SetAchieved(Data::Key::Opening);
    d->SetAchieved(Data::Key::HelpDailyBonus);
    // The flags have to be on disk, and this process's game gone, before the runs open the same
    // folder.
    Data::Flush();
    ResetGameForTests();

    const std::string script_path = dir + "/bonus.txt";
    {
        // The block closes the stream, so the script is completely written before the first run
        // reads it.
        std::ofstream s(script_path);
        // Each line is a frame, a command and an object path. The card opens at frame 5, the gift
        // is taken at 140, after the stamps and the banner, and the card closes at 220, all within
        // the 260 frames of a run.
        s << "5 tapo UI/L_bottom/b_daily_bonus\n"
             "140 tapo UI/daily_bonus/daily/b_get\n"
             "220 tapo UI/daily_bonus/b_close\n";
    }
    // Seven days in a row across a year's end, so the login count is also tested over the change
    // of year.
    const char* days[] = {"2026-12-26", "2026-12-27", "2026-12-28", "2026-12-29",
                          "2026-12-30", "2026-12-31", "2027-01-01"};
    for (int day = 0; day < 7; ++day) {
        // Each run continues from the store the run before it left in dir, so the acorns add up by
        // 25 a day: 25 after the first, 175 after the seventh.
        const MoleRun r = RunMole("--headless --data-dir " + dir + " --frames 260 --seed 1 --lang en --clock " +
                                      days[day] + "T09:00:00 --script " + script_path,
                                  dir);
        ASSERT_EQ(r.status, 0) << days[day] << "\n" << r.err.substr(0, 2000);
        const nlohmann::json j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["acorns"], 25 * (day + 1)) << days[day];
    }

    opt.clock = "2027-01-01T18:00:00";  // later on the seventh day: no new login
    ASSERT_TRUE(BootGame(opt, err)) << err;
    d = DataHolder::Get();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->status.total_login.val(), 7);
    EXPECT_EQ(d->status.confirmed_total_login, 7);
    // The confirmed count is checked in the store as well as in the booted data above.
    EXPECT_EQ(Data::GetInt(Data::Prefix::CONFIRMED_TOTAL_LOGIN, 0), 7);
    // Today's gift still counts as taken after the restart, so it can't be claimed twice in one
    // day.
    EXPECT_EQ(d->status.daily_acorn.val(), 1);
    EXPECT_EQ(d->GetAcorn(), 7 * 25);
    // The first reward belongs to day 7; the second needs day 14.
    EXPECT_TRUE(d->HasItem(Item::GetReward(0)));
    EXPECT_FALSE(d->HasItem(Item::GetReward(1)));
}

// A count that passed two reward days since the last visit gives both outfits
// in one visit under one banner; the day's gift bursts in front of the card.
TEST_F(BonusTest, TwoRewardsInOneVisitAndTheGiftBurstsInFront) {
    Boot();
    Data* d = DataHolder::Get();
    d->SetAchieved(Data::Key::HelpDailyBonus);
    // Confirms the count as it stands after the boot, so the logins added next are the unseen ones
    // and both reward days, 7 and 14, fall among them.
    d->ConfirmedLogin();
    while (d->status.total_login.val() < 14) d->Login();
    ASSERT_LT(d->status.confirmed_total_login, 7);
    UIDailyBonus* b = UI::instance->ui_daily_bonus.get();
    using Se = SoundManager::SeType;
    // The sound list keeps growing, so the test compares counts from before and after the opening.
    auto played = [](Se se) { return std::count(SoundManager::played_se.begin(), SoundManager::played_se.end(), se); };
    const auto crackers = played(Se::Cracker);
    b->Show();
    // The close button stays off during the stamps and the banner's start; the frame limit keeps a
    // button that stays off from hanging the test.
    for (int i = 0; i < 300 && !b->b_close->GetEnabled(); ++i) Frames(1);
    EXPECT_TRUE(d->HasItem(Item::GetReward(0)));
    EXPECT_TRUE(d->HasItem(Item::GetReward(1)));
    EXPECT_FALSE(d->HasItem(Item::GetReward(2)));
    EXPECT_TRUE(b->achieved->activeSelf());
    // One cracker and one confetti object for two rewards: the banner is shown once per visit, not
    // once per outfit.
    EXPECT_EQ(played(Se::Cracker), crackers + 1);
    std::vector<engine::ParticleSystemRenderer*> confetti;
    UI::unit_C->GetComponentsInChildren(confetti);
    EXPECT_EQ(confetti.size(), 1u);
    // The banner's second over, the gift.
    for (int i = 0; i < 100 && !b->b_get->GetEnabled(); ++i) Frames(1);
    ASSERT_TRUE(b->b_get->GetEnabled());
    b->OnGet();
    int flying = 0;
    // The acorns are in flight for part of this time only, so every frame is inspected. flying
    // adds up sightings over the frames, not separate acorns.
    for (int i = 0; i < 70; ++i) {
        Frames(1);
        std::vector<UIAcornObject*> acorns;
        Manager::instance->transform()->GetComponentsInChildren(acorns);
        for (UIAcornObject* a : acorns) {
            if (!a->gameObject()->activeInHierarchy()) continue;
            ++flying;
            EXPECT_EQ(a->sr->sortingLayer, "UIFront");
        }
    }
    // Without this the layer check above would also pass if no acorn had appeared.
    EXPECT_GT(flying, 0);
    b->OnClose();
}

TEST_F(BonusTest, ClosingBeforeTheCreditKeepsTheGiftForLater) {
    Boot();
    UI* ui = UI::instance;
    ASSERT_TRUE(ui && ui->ui_daily_bonus);
    Data* d = DataHolder::Get();
    UIDailyBonus* b = ui->ui_daily_bonus.get();
    const int before = d->GetAcorn();
    b->Show();
    Frames(30);
    // Stamping the login and paying the gift are separate steps: the login is confirmed here while
    // the acorns are still unclaimed.
    EXPECT_EQ(d->status.confirmed_total_login, d->status.total_login.val());
    ASSERT_TRUE(b->b_get->GetEnabled());
    b->OnGet();
    // Short enough that the credit is still pending when the card closes.
    Frames(10);
    b->OnClose();
    // The same 60 frames are enough for the payment further down, so a credit that survived the
    // closing would show up here.
    Frames(60);
    EXPECT_EQ(d->GetAcorn(), before);
    EXPECT_EQ(d->status.daily_acorn.val(), 0);
    // Opened again: the claim is still there and this time it is paid.
    b->Show();
    Frames(5);
    ASSERT_TRUE(b->b_get->GetEnabled());
    b->OnGet();
    Frames(60);
    EXPECT_EQ(d->GetAcorn(), before + b->GetDailyAcorn());
    EXPECT_EQ(d->status.daily_acorn.val(), 1);
    EXPECT_FALSE(b->b_get->GetEnabled());
    // The used button stays visible but is dimmed to 0.3 alpha.
    EXPECT_FLOAT_EQ(b->b_get_sr->color.a, 0.3f);
    b->OnClose();
}

TEST_F(BonusTest, ClosedWhileStampingTheRewardWaitsForTheNextOpening) {
    Boot();
    UIDailyBonus* b = UI::instance->ui_daily_bonus.get();
    Data* d = DataHolder::Get();
    // The count confirmed before the visit, which must be unchanged after the interrupted one.
    const int seen = d->status.confirmed_total_login;
    while (d->status.total_login.val() < 7) d->Login();
    b->Show();
    Frames(10);  // 0.2 s pause, then a stamp each 0.1 s
    EXPECT_FALSE(b->b_close->GetEnabled());
    // Called directly, past the disabled button, as the card can be closed in the middle of its
    // stamps.
    b->OnClose();
    // A whole second in which stamps that kept running after the closing would confirm the login.
    Frames(70);
    EXPECT_EQ(d->status.confirmed_total_login, seen);
    EXPECT_FALSE(d->HasItem(Item::GetReward(0)));

    b->Show();
    // At most seven stamps take 0.2 + 7 * 0.1 = 0.9 s, so after 70 frames, one second, the banner
    // has only just appeared.
    Frames(70);
    EXPECT_EQ(d->status.confirmed_total_login, 7);
    EXPECT_TRUE(d->HasItem(Item::GetReward(0)));
    EXPECT_TRUE(b->achieved->activeSelf());
    EXPECT_FALSE(b->b_close->GetEnabled());  // the banner's first second
    Frames(70);
    EXPECT_TRUE(b->b_close->GetEnabled());
    Frames(160);
    EXPECT_FALSE(b->achieved->activeSelf());
    b->OnClose();
}

}  // namespace
