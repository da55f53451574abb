// Days of play: hunger and sleep, the daily bonus over several days, the cloud
// save carried to another folder, the settings, and quitting by the back key.
#include "scenario_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>

#include "core/Data.h"
#include "core/DataHolder.h"
#include "engine/Files.h"
#include "engine/TextMeasure.h"
#include "engine/Time.h"
#include "town/Item.h"

namespace {

using json = nlohmann::json;
using K = Data::Key;

// The tutorial's helps that a player has read by the second day.
const std::initializer_list<K> kHelpsRead = {K::HelpOper, K::HelpObstacles, K::HelpAcorn, K::GetOpeningAcorn,
                                             K::NearestNode};

class ScenarioDays : public ScenarioTest {
protected:
    int seeded_play_time = 0;  // seconds played when the store was seeded
    // The first start played as a player does: the opening read with the back
    // key. Then flags and values are written in-process, since each of them
    // takes its own stretch of play that the other scenarios cover.
    void PlayOpeningThenSeed(std::initializer_list<K> flags, const std::function<void(Data*)>& more = nullptr) {
        std::string s;
        for (int f = 200; f <= 600; f += 100) s += std::to_string(f) + " back\n";
        json j = Play(s, 700);
        ASSERT_TRUE(j.is_object());
        ASSERT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
        Seed([&](Data& d) {
            ASSERT_TRUE(d.IsAcheved(K::Opening));
            for (K k : flags) d.SetAchieved(k);
            if (more) more(&d);
            seeded_play_time = d.settings.play_time;
        });
    }
    // Keeps a summary beside the case's runs, for reading when a case fails.
    void Keep(const json& j, const std::string& name) const { std::ofstream(dir + "/" + name + ".json") << j.dump(1); }
    static int CountCalls(const json& j, const std::string& call) {
        int n = 0;
        for (const auto& c : j["services"]["calls"])
            if (c.value("call", "") == call) ++n;
        return n;
    }
    static bool IsOpen(const json& j, const std::string& name) {
        for (const auto& o : j["ui"]["open"])
            if (o == name) return true;
        return false;
    }
    // The clock text of `ticks` plus `seconds`, whole seconds, for `clock`.
    static std::string ClockAt(int64_t ticks, int64_t seconds) {
        auto d = engine::Clock::ToDateTime(ticks + seconds * engine::Clock::TicksPerSecond);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                      d.second);
        return buf;
    }
};

// The mole digs on its last stomach point, falls asleep, reads the first-sleep
// lines, and a tap on the wake-up button plays one video that wakes it.
TEST_F(ScenarioDays, HungerSleepAndWakingByOneVideo) {
    // Seeded one point from empty, and most of a point's digging spent: the
    // hundred points of a full stomach take minutes of digging to use up.
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed(kHelpsRead, [](Data* d) {
        d->AddAcorn(60);  // the stomach gauge counts from 50 acorns on
        d->DelStomach(99);
        d->SetStomachTime(0.9f);
    }));
    // Dig toward the left: the last point goes, the mole stops and sleeps.
    // The first sleep brings three lines on a board; each tap reads one on.
    json j = Play("10 tapw 13 -3\n"
                  "1200 tapo UI/sleeping/msg_sleep\n"
                  "1300 tapo UI/sleeping/msg_sleep\n"
                  "1400 tapo UI/sleeping/msg_sleep\n",
                  2000);
    Keep(j, "asleep");
    EXPECT_LE(j["stomach"].get<int>(), 4) << "emptied, then a point every 6 s of sleep";
    EXPECT_GT(j["dug_nodes"].get<int>(), 0);
    EXPECT_TRUE(j["sleep"]["hungry"].get<bool>()) << "the bubble came up digging on 5 points or fewer";
    EXPECT_EQ(j["sleep"]["state"], "Show");
    EXPECT_TRUE(j["sleep"]["asleep"].get<bool>());
    EXPECT_EQ(j["sleep"]["first_sleep_line"], nullptr) << "the board was read through";
    EXPECT_EQ(j["sleep"]["caption"], "Sleeping...");
    EXPECT_TRUE(j["sleep"]["wakeup"].get<bool>()) << "a video is ready and the stomach is low";
    EXPECT_TRUE(IsOpen(j, "sleeping"));
    EXPECT_TRUE(j["ui"]["screen_mode"].get<bool>());
    EXPECT_EQ(j["services"]["ads"]["video"]["state"], "LOAD_COMPLETED");
    const int64_t slept_at = j["sleep"]["since_ticks"].get<int64_t>();
    ASSERT_GT(slept_at, 0);

    // Two minutes later: a video started and left with the back key fails
    // (the game under it goes on); its notice is tapped away.
    clock = ClockAt(slept_at, 120);
    j = Play("50 tapo UI/sleeping/b_wakeup\n"
             "100 tapo UI/sleeping/ads_info/play/b_play\n"
             "300 back\n"
             "400 tapo UI/sleeping/failure_video\n",
             500);
    Keep(j, "skipped");
    EXPECT_EQ(j["frames"], 500) << "the back key went to the video, not the game";
    EXPECT_EQ(CountCalls(j, "showVideo"), 1);
    EXPECT_EQ(CountCalls(j, "<- videoAdFailedToPlay"), 1);
    EXPECT_EQ(CountCalls(j, "<- videoAdPlayed"), 0);
    EXPECT_EQ(j["services"]["overlay"], "");
    EXPECT_FALSE(j["ui"]["paused"].get<bool>());
    EXPECT_TRUE(j["sleep"]["asleep"].get<bool>());
    EXPECT_FALSE(j["sleep"]["failure"].get<bool>());
    EXPECT_TRUE(j["sleep"]["wakeup"].get<bool>()) << "offered again";
    EXPECT_EQ(j["sleep"]["videos_today"], 0);

    // Four minutes after falling asleep: one tap on the wake-up button, one
    // on play, and the simulated video runs to its end.
    clock = ClockAt(slept_at, 240);
    j = Play("50 tapo UI/sleeping/b_wakeup\n"
             "100 tapo UI/sleeping/ads_info/play/b_play\n",
             3000);  // room for the longer (30 s) of the two simulated videos
    Keep(j, "woken");
    EXPECT_EQ(CountCalls(j, "showVideo"), 1) << j["services"]["calls"];
    EXPECT_EQ(CountCalls(j, "<- videoAdPlayed"), 1);
    EXPECT_EQ(j["stomach"], 100);
    EXPECT_FALSE(j["sleep"]["asleep"].get<bool>());
    EXPECT_EQ(j["sleep"]["state"], "Hide");
    EXPECT_EQ(j["sleep"]["videos_today"], 1);
    EXPECT_FALSE(j["sleep"]["hungry"].get<bool>());
    EXPECT_FALSE(IsOpen(j, "sleeping"));
    EXPECT_FALSE(j["ui"]["screen_mode"].get<bool>());
    EXPECT_FALSE(j["ui"]["paused"].get<bool>());
    EXPECT_EQ(j["services"]["overlay"], "");
    json back = ExpectKeptAfterRestart(j);
    EXPECT_EQ(back["sleep"]["state"], "Hide");
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsSleeping());
    EXPECT_TRUE(d->IsAcheved(K::FirstSleep));
    EXPECT_EQ(d->status.stomach, 100);
    EXPECT_EQ(d->settings.wakeup_video_count.val(), 1);
}

// Asleep with the game closed on the first-sleep lines: a minute away brings
// nine points back and the lines again; ten more minutes fill the stomach and
// the mole wakes at the next start.
TEST_F(ScenarioDays, SleepGoesOnWhileClosedAndTheMoleWakesByWaiting) {
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed(kHelpsRead, [](Data* d) {  // as above
        d->AddAcorn(60);
        d->DelStomach(99);
        d->SetStomachTime(0.9f);
    }));
    // Asleep, and the game closed while the first line is up.
    json j = Play("10 tapw 13 -3\n", 1200);
    Keep(j, "asleep");
    EXPECT_EQ(j["stomach"], 0);
    EXPECT_EQ(j["sleep"]["state"], "Prepare") << "the start clip waits for the lines";
    EXPECT_EQ(j["sleep"]["first_sleep_line"], 0);
    ASSERT_TRUE(j["sleep"]["asleep"].get<bool>());
    const int64_t slept_at = j["sleep"]["since_ticks"].get<int64_t>();

    // A minute (less the part of a second) away: nine points, the screen up at
    // once with the lines, which read on by taps this time.
    clock = ClockAt(slept_at, 60);
    j = Play("100 tapo UI/sleeping/msg_sleep\n"
             "150 tapo UI/sleeping/msg_sleep\n"
             "200 tapo UI/sleeping/msg_sleep\n",
             300);
    Keep(j, "minute");
    EXPECT_EQ(j["stomach"], 9);
    EXPECT_EQ(j["sleep"]["state"], "Show");
    EXPECT_EQ(j["sleep"]["gauge"], 9);
    EXPECT_EQ(j["sleep"]["first_sleep_line"], nullptr) << "the board was read through";
    EXPECT_TRUE(j["sleep"]["asleep"].get<bool>());
    const int64_t restarted = j["sleep"]["since_ticks"].get<int64_t>();
    EXPECT_GT(restarted, slept_at) << "the sleep clock restarts at the refill";

    // Ten minutes more: full at the first frame, awake after the wake-up clip.
    clock = ClockAt(restarted, 600);
    j = Play("", 600);
    Keep(j, "woken");
    EXPECT_EQ(j["stomach"], 100);
    EXPECT_FALSE(j["sleep"]["asleep"].get<bool>());
    EXPECT_EQ(j["sleep"]["state"], "Hide");
    EXPECT_EQ(CountCalls(j, "showVideo"), 0);
    EXPECT_FALSE(j["ui"]["screen_mode"].get<bool>());
    ExpectKeptAfterRestart(j);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsSleeping());
    EXPECT_TRUE(d->IsAcheved(K::FirstSleep));
    EXPECT_EQ(d->status.stomach, 100);
    EXPECT_EQ(d->settings.wakeup_video_count.val(), 0);
}

// A week of mornings with a day left out: each visit stamps the days played
// since the last, pays the gift once a day and, at the seventh day, the first
// gold outfit; a second visit on the same day gives nothing.
TEST_F(ScenarioDays, DailyBonusOverAWeekWithADayLeftOut) {
    // The daily-bonus button is unlocked by a tutorial guide of its own.
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed(kHelpsRead, [](Data* d) { d->SetAchieved(K::HelpDailyBonus); }));
    // Open the card, claim the gift once it is stamped, close it.
    const std::string visit =
        "5 tapo UI/L_bottom/b_daily_bonus\n"
        "140 tapo UI/daily_bonus/daily/b_get\n"
        "220 tapo UI/daily_bonus/b_close\n";
    struct Day {
        const char* clock;
        int logins, acorns;
        bool review;  // the review question after the first claims
    };
    const Day days[] = {
        {"2026-12-26T09:30:00", 1, 25, true},  {"2026-12-27T08:00:00", 2, 50, true},
        {"2026-12-28T21:00:00", 3, 75, false}, {"2026-12-30T07:00:00", 4, 100, false},  // the 29th left out
        {"2026-12-31T12:00:00", 5, 125, false}, {"2027-01-01T00:10:00", 6, 150, false},
        {"2027-01-02T09:00:00", 7, 175, false},
    };
    json j;
    for (const Day& day : days) {
        SCOPED_TRACE(day.clock);
        clock = day.clock;
        // The review question, when it comes, is put off with the back key.
        j = Play(visit + (day.review ? "300 back\n" : ""), day.review ? 320 : 260);
        Keep(j, std::string("day_") + day.clock);
        EXPECT_EQ(j["acorns"], day.acorns);
        EXPECT_EQ(j["bonus"]["stamped"], day.logins);
        EXPECT_FALSE(j["bonus"]["open"].get<bool>());
        EXPECT_FALSE(j["bonus"]["claim"].get<bool>()) << "claimed";
        EXPECT_EQ(j["bonus"]["gift"], 25);
        EXPECT_EQ(j["bonus"]["prizes"][0], day.logins >= 7);
        EXPECT_EQ(j["bonus"]["prizes"][1], false);
        EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
        EXPECT_FALSE(j["ui"]["badges"]["attention_bonus"].get<bool>());
    }
    // Later on the seventh day: the card as it was, nothing paid twice.
    clock = "2027-01-02T18:00:00";
    j = Play("5 tapo UI/L_bottom/b_daily_bonus\n140 tapo UI/daily_bonus/daily/b_get\n", 200);
    Keep(j, "same_day");
    EXPECT_EQ(j["acorns"], 175);
    EXPECT_TRUE(j["bonus"]["open"].get<bool>());
    EXPECT_EQ(j["bonus"]["stamped"], 7);
    EXPECT_FALSE(j["bonus"]["claim"].get<bool>()) << "already claimed today";
    EXPECT_FALSE(j["bonus"]["banner"].get<bool>());
    EXPECT_EQ(j["bonus"]["prizes"][0], true);
    ExpectKeptAfterRestart(j);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->status.total_login.val(), 7);
    EXPECT_EQ(d->status.confirmed_total_login, 7);
    EXPECT_EQ(d->status.daily_acorn.val(), 1);
    EXPECT_EQ(d->GetAcorn(), 175);
    EXPECT_TRUE(d->HasItem(Item::GetReward(0)));
    EXPECT_FALSE(d->HasItem(Item::GetReward(1)));
}

// A game saved to the cloud from one folder and loaded into a new game in
// another folder that shares the cloud: the second game carries on with the
// first one's acorns and tunnels, also after a restart.
TEST_F(ScenarioDays, CloudSaveFromOneFolderLoadsIntoAnother) {
    const std::string cloud = "--cloud-dir " + dir + "/cloud";
    // Seeded acorns: earning 321 by play is the business of other scenarios.
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed(kHelpsRead, [](Data* d) { d->AddAcorn(321); }));
    json first = Play("10 tapw 13 -3\n", 1000, false, cloud);  // a short tunnel
    ASSERT_GT(first["dug_nodes"].get<int>(), 0);
    // Without the network the save button says so and changes nothing.
    json j = Play("5 tapo UI/L_bottom/b_settings\n"
                  "60 tapo UI/settings/contents/data/b_save\n",
                  120, false, cloud + " --offline");
    EXPECT_EQ(j["cloud"]["type"], "DontNetwork");
    EXPECT_FALSE(std::filesystem::exists(dir + "/cloud/mole_snapshot.meta.json"));
    // Settings, Save, OK; the service answers; the success is closed and the
    // settings screen comes back.
    j = Play("5 tapo UI/L_bottom/b_settings\n"
             "60 tapo UI/settings/contents/data/b_save\n"
             "120 tapo UI/Center/ui_cloudsave/b_ok\n",
             250, false, cloud);
    Keep(j, "saved");
    EXPECT_EQ(j["cloud"]["type"], "SaveSuccess");
    EXPECT_EQ(j["cloud"]["title"], "Cloud Save");
    j = Play("5 tapo UI/L_bottom/b_settings\n"
             "60 tapo UI/settings/contents/data/b_save\n"
             "120 tapo UI/Center/ui_cloudsave/b_ok\n"
             "250 tapo UI/Center/ui_cloudsave/b_cancel\n"
             "300 tapo UI/settings/contents/b_close\n",
             350, false, cloud);
    EXPECT_EQ(j["cloud"], nullptr);
    EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
    EXPECT_TRUE(std::filesystem::exists(dir + "/cloud/mole_snapshot.meta.json"));

    // Another folder, a new game: the opening, then Load from the settings.
    data = dir + "/other";
    std::filesystem::create_directories(data);
    std::string s;
    for (int f = 200; f <= 600; f += 100) s += std::to_string(f) + " back\n";
    j = Play(s, 700, false, cloud);
    EXPECT_EQ(j["acorns"], 0);
    EXPECT_EQ(j["dug_nodes"], 0);
    j = Play("5 tapo UI/L_bottom/b_settings\n"
             "60 tapo UI/settings/contents/data/b_load\n",
             120, false, cloud);
    Keep(j, "asked");
    EXPECT_EQ(j["cloud"]["type"], "LoadStart");
    EXPECT_EQ(j["cloud"]["title"], "Cloud Load");
    j = Play("5 tapo UI/L_bottom/b_settings\n"
             "60 tapo UI/settings/contents/data/b_load\n"
             "120 tapo UI/Center/ui_cloudsave/b_ok\n",
             600, false, cloud);
    Keep(j, "loaded");
    EXPECT_EQ(j["cloud"], nullptr) << "the reload removed the dialog";
    EXPECT_EQ(j["acorns"], 321);
    EXPECT_EQ(j["dug_nodes"], first["dug_nodes"]);
    EXPECT_EQ(j["node_count"], first["node_count"]);
    EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
    EXPECT_FALSE(j["ui"]["screen_mode"].get<bool>());
    ExpectKeptAfterRestart(j);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetAcorn(), 321);
    EXPECT_TRUE(d->IsAcheved(K::HelpOper)) << "the first game's progress came along";
    Leave();
    // The first folder kept its own game.
    data = dir + "/data";
    j = Play("", 3, false, cloud);
    EXPECT_EQ(j["acorns"], 321);
    EXPECT_EQ(j["dug_nodes"], first["dug_nodes"]);
}

// The settings: music and effects off, fewer mole sounds, German; the texts
// of the game that follow are German, and all of it holds after a restart.
TEST_F(ScenarioDays, SettingsChangedAreKeptAndTheTextsFollowTheLanguage) {
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed({}));  // the tutorial's first help is left to come
    json j = Play("5 tapo UI/L_bottom/b_settings\n"
                  "60 tapo UI/settings/contents/bgm/touch_0\n"
                  "80 tapo UI/settings/contents/se/touch_0\n"
                  "100 tapo UI/settings/contents/mole_sounds/touch_1\n"
                  "120 tapo UI/settings/contents/lang/button\n"
                  "180 tapo UI/settings/select_lang/b_de\n"
                  "220 tapo UI/settings/select_lang/b_close\n"
                  "260 tapo UI/settings/contents/b_close\n",
                  300);
    Keep(j, "set");
    EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
    EXPECT_EQ(j["sound"]["volume"]["bgm"], 0.0);
    EXPECT_EQ(j["sound"]["volume"]["se"], 0.0);

    // Back again (the system language is still English): the first tap brings
    // the tutorial's help, in German.
    j = Play("10 tapw 16 -6\n", 1500);
    Keep(j, "german");
    EXPECT_EQ(j["sound"]["volume"]["bgm"], 0.0);
    EXPECT_EQ(j["sound"]["volume"]["se"], 0.0);
    std::string de;
    ASSERT_EQ(engine::files::Read(std::string(MOLE_CONTENT_DIR) + "/texts/de.json", de), engine::files::ReadStatus::Ok);
    const json texts = json::parse(de);
    const std::string line = engine::TextMeasure::PlainText(texts["Msg"]["Operation"][0].get<std::string>());
    EXPECT_EQ(j["ui"]["message"], line.substr(0, line.find('\n')));
    EXPECT_NE(j["ui"]["message"], "Tap the screen");
    // That run ended with the mole on its way down through a new molehill,
    // whose records wait for it to come through: compare a settled run.
    j = Play("", 300);
    Keep(j, "settled");
    EXPECT_EQ(j["sound"]["volume"]["bgm"], 0.0);
    ExpectKeptAfterRestart(j);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->settings.lang, Data::Lang::De);
    EXPECT_EQ(d->settings.bgm_volume, 0.0f);
    EXPECT_EQ(d->settings.se_volume, 0.0f);
    EXPECT_EQ(d->settings.mole_sounds, Data::MoleSounds::Few);
}

// The back key closes what is open, one thing a press, and with nothing open
// the game ends with everything written; the next start carries on.
TEST_F(ScenarioDays, TheBackKeyClosesThenQuitsAndTheGameComesBack) {
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed(kHelpsRead));
    // A short dig, then the settings with the language list over them: three
    // presses close the list, the settings, and end the game.
    json j = Play("10 tapw 13 -3\n"
                  "1000 tapo UI/L_bottom/b_settings\n"
                  "1060 tapo UI/settings/contents/lang/button\n"
                  "1120 back\n"
                  "1180 back\n"
                  "1240 back\n",
                  2000);
    Keep(j, "quit");
    EXPECT_EQ(j["frames"], 1241) << "the third press ended the game at once";
    EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
    EXPECT_FALSE(j["ui"]["screen_mode"].get<bool>());
    EXPECT_GT(j["dug_nodes"].get<int>(), 0);
    ExpectKeptAfterRestart(j);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_GE(d->settings.play_time, seeded_play_time + 1240 / 70) << "the play time up to the last press";
    EXPECT_GT(d->settings.bgm_time, 0) << "the music's place was written at the end";
}

class ScenarioWindowDays : public ScenarioDays {};

// In the window: the mole digs on its last point and falls asleep; a picture
// of the sleeping screen goes to $MOLE_PICTURES (else the case's folder).
TEST_F(ScenarioWindowDays, TheMoleFallsAsleepOnScreen) {
    NEED_WINDOW();
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed(kHelpsRead, [](Data* d) {  // as in the headless case
        d->SetAchieved(K::FirstSleep);
        d->AddAcorn(60);
        d->DelStomach(99);
        d->SetStomachTime(0.9f);
    }));
    const char* pictures = std::getenv("MOLE_PICTURES");
    const std::string out = pictures && *pictures ? pictures : dir;
    std::filesystem::create_directories(out);
    const std::string shot = out + "/days_sleeping.png";
    std::filesystem::remove(shot);
    json j = Play("10 tapw 13 -3\n1100 shot " + shot + "\n", 1110, true);
    Keep(j, "window");
    EXPECT_EQ(j["sleep"]["state"], "Show");
    EXPECT_TRUE(j["sleep"]["wakeup"].get<bool>());
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::exists(shot) ? std::filesystem::file_size(shot) : 0u, 10000u);
    ExpectKeptAfterRestart(j);
}

// Asleep over midnight: the new day's gift is claimed from the sleeping
// screen's menu, no review question comes over the sleep, and the screen is
// back with the points of the meantime.
TEST_F(ScenarioDays, DailyBonusClaimedWhileAsleepOverMidnight) {
    clock = "2026-12-26T23:58:00";
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed(kHelpsRead, [](Data* d) {  // as in the sleep cases
        d->SetAchieved(K::HelpDailyBonus);
        d->SetAchieved(K::FirstSleep);
        d->AddAcorn(60);
        d->DelStomach(99);
        d->SetStomachTime(0.9f);
    }));
    json j = Play("10 tapw 13 -3\n", 1200);
    Keep(j, "asleep");
    ASSERT_TRUE(j["sleep"]["asleep"].get<bool>());
    EXPECT_TRUE(j["ui"]["badges"]["attention_bonus"].get<bool>()) << "today's gift waits";
    clock = "2026-12-27T00:00:00";
    j = Play("5 tapo UI/L_bottom/b_daily_bonus\n"
             "140 tapo UI/daily_bonus/daily/b_get\n"
             "220 tapo UI/daily_bonus/b_close\n",
             300);
    Keep(j, "claimed");
    EXPECT_EQ(j["acorns"], 85);
    EXPECT_EQ(j["bonus"]["stamped"], 2);
    EXPECT_FALSE(IsOpen(j, "ui_review")) << "no review question over the sleep";
    EXPECT_FALSE(j["ui"]["badges"]["attention_bonus"].get<bool>());
    EXPECT_TRUE(IsOpen(j, "sleeping"));
    EXPECT_EQ(j["sleep"]["state"], "Show");
    EXPECT_TRUE(j["sleep"]["asleep"].get<bool>());
    EXPECT_GE(j["stomach"].get<int>(), 17) << "two minutes of sleep";
    EXPECT_EQ(j["sleep"]["gauge"], j["stomach"]);
    ExpectKeptAfterRestart(j);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->status.total_login.val(), 2);
    EXPECT_EQ(d->status.daily_acorn.val(), 1);
}

// The settings' tunnel clean-up: the tunnels dug go, the mole is put back on
// the ground, and a restart finds them gone from the store too.
TEST_F(ScenarioDays, TunnelCleanupFromTheSettingsIsKept) {
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed(kHelpsRead));
    const json dug = Play("10 tapw 13 -3\n", 1000);
    ASSERT_GT(dug["dug_nodes"].get<int>(), 3);
    json j = Play("5 tapo UI/L_bottom/b_settings\n"
                  "60 tapo UI/settings/contents/b_cleanup\n"
                  "120 tapo UI/settings/hole_cleanup/b_ok\n"
                  "180 tapo UI/settings/contents/b_close\n",
                  300);
    Keep(j, "cleaned");
    // What may stay is a molehill by the mole, which it does not let close.
    EXPECT_LE(j["dug_nodes"].get<int>(), 3);
    EXPECT_LT(j["node_count"].get<int>(), dug["node_count"].get<int>());
    EXPECT_GT(j["mole"]["y"].get<double>(), -1.0) << "back up by the ground";
    EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
    ExpectKeptAfterRestart(j);
}

// Midnight passes during play: the badge comes back, the card stamps the new
// day and its gift is paid; a start later that night counts no further login.
TEST_F(ScenarioDays, MidnightDuringPlayBringsTheNextGift) {
    clock = "2026-12-26T23:58:00";
    ASSERT_NO_FATAL_FAILURE(PlayOpeningThenSeed(kHelpsRead, [](Data* d) { d->SetAchieved(K::HelpDailyBonus); }));
    // Today's gift (the review question put off), two minutes on, the next day's.
    const std::string visit =
        "5 tapo UI/L_bottom/b_daily_bonus\n"
        "140 tapo UI/daily_bonus/daily/b_get\n"
        "220 tapo UI/daily_bonus/b_close\n";
    json j = Play(visit + "300 back\n400 advance 120\n", 500);
    Keep(j, "midnight");
    EXPECT_EQ(j["acorns"], 25);
    EXPECT_TRUE(j["ui"]["badges"]["attention_bonus"].get<bool>()) << "a new day's gift waits";
    clock = "2026-12-27T00:00:10";
    j = Play(visit + "300 back\n", 400);
    Keep(j, "next_day");
    EXPECT_EQ(j["acorns"], 50);
    EXPECT_EQ(j["bonus"]["stamped"], 2);
    EXPECT_FALSE(j["ui"]["badges"]["attention_bonus"].get<bool>());
    EXPECT_TRUE(j["ui"]["open"].empty()) << j["ui"]["open"];
    // Later that night: the same day, nothing more.
    clock = "2026-12-27T03:00:00";
    j = Play(visit, 260);
    Keep(j, "night");
    EXPECT_EQ(j["acorns"], 50);
    EXPECT_EQ(j["bonus"]["stamped"], 2);
    ExpectKeptAfterRestart(j);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->status.total_login.val(), 2);
    EXPECT_EQ(d->status.daily_acorn.val(), 1);
}

}  // namespace
