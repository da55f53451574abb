// The first hour of a new player, played on the real game by scripts: the
// opening, the first dig and its lesson, the first acorns and the status guide,
// levels bought with the acorns, each step coming back after a restart.
// The frames and points of the scripts are where the game, with seed 1 on
// 450x800, puts its messages and acorns; when its flow changes, the first tap
// that finds nothing to tap fails the case naming its script line.
#include "scenario_support.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/Data.h"
#include "engine/Files.h"

namespace {
using Ability = Data::Ability::Type;

// A message box is read by a tap on it; taps are taken once its pop-in and the
// short wait after it are over (52 frames), so pages are turned `gap` frames apart.
std::string Read(int opened, int pages, int gap = 70) {
    std::string s;
    for (int k = 1; k <= pages; ++k) s += std::to_string(opened + gap * k) + " tapo UI/Center/ui_message\n";
    return s;
}

// The first start: the iris opens, the four pages of the greeting (open from
// frame 70) are read slowly by taps, the second iris opens the town.
const std::string kOpening = "# the greeting, four pages\n" + Read(100, 4, 100);

// The first tap on the soil: the mole opens a molehill, goes down and digs;
// the operation help comes at the end of the first segment.
const std::string kFirstDig =
    "# a tap on the soil below the mole\n"
    "10 tapw 17 -5\n"
    "# the operation help, two pages\n" +
    Read(210, 2);

// Acorns come into the soil once the operation help is read; the mole digs to
// them. The first brings the acorn help, the third the level-up lesson, whose
// closing puts the spotlight on the status button.
const std::string kFirstAcorns = kFirstDig +
                                 "# the first acorn\n"
                                 "720 tapw 14.88 -9.23\n"
                                 "# the acorn help, two pages\n" +
                                 Read(892, 2) +
                                 "# two more acorns\n"
                                 "1100 tapw 12.60 -11.70\n"
                                 "1400 tapw 12.63 -6.75\n"
                                 "# the level-up lesson, two pages\n" +
                                 Read(1675, 2);

// The spotlit status button opens the status screen: the speed panel, one
// level for the three acorns, then tries short of acorns on the speed panel
// and on the lowest gauge's (the prompt, whose close button must be on the
// screen either way), and the close, after which the post-level-up message is read.
const std::string kFirstLevel = kFirstAcorns +
                                "# the status screen, the speed panel, one level\n"
                                "1900 tapo UI/L_bottom/b_status\n"
                                "1960 tapo UI/status/speed/b_tips\n"
                                "2020 tapo UI/status/info/b_levelup\n"
                                "# the next level costs more than is left: the prompt, closed\n"
                                "2120 tapo UI/status/info/b_levelup\n"
                                "2180 tapo UI/status/info/prompt_acorn/b_close\n"
                                "# the same on the acorn-luck panel, at the bottom\n"
                                "2240 tapo UI/status/acorn/b_tips\n"
                                "2300 tapo UI/status/info/b_levelup\n"
                                "2370 tapo UI/status/info/prompt_acorn/b_close\n"
                                "2430 tapo UI/status/b_close\n"
                                "# the message after the first level\n" +
                                Read(2432, 1);

// The first hour, in three sittings at a frame time of 0.05 s (so that the
// window, which draws every frame, plays it in reasonable time). Messages are
// read 40 frames apart (their taps wait 10 frames of pop-in and 0.6 s).
struct Sitting {
    const char* clock;
    int frames;
    std::string script;
};
const Sitting kHour[] = {
    {"2026-12-26T09:00:00", 300,
     "# the greeting, four pages\n"
     "85 tapo UI/Center/ui_message\n125 tapo UI/Center/ui_message\n"
     "165 tapo UI/Center/ui_message\n205 tapo UI/Center/ui_message\n"},
    {"2026-12-26T09:00:00", 1700,
     "# the first dig and the operation help\n"
     "5 tapw 15 -5\n121 tapo UI/Center/ui_message\n161 tapo UI/Center/ui_message\n"
     "# the first acorn and the acorn help\n"
     "240 tapw 11.01 -7.73\n340 tapo UI/Center/ui_message\n380 tapo UI/Center/ui_message\n"
     "# two more, then the level-up lesson and the spotlight\n"
     "400 tapw 19.22 -10.56\n555 tapw 15.22 -13.97\n"
     "668 tapo UI/Center/ui_message\n708 tapo UI/Center/ui_message\n"
     "# the status screen: a speed level, the close, the message after it\n"
     "760 tapo UI/L_bottom/b_status\n790 tapo UI/status/speed/b_tips\n"
     "820 tapo UI/status/info/b_levelup\n880 tapo UI/status/b_close\n"
     "922 tapo UI/Center/ui_message\n"
     "# digging for acorns; the phone lies still for ten minutes\n"
     "950 tapw 16.32 -18.0\n1100 tapw 20.26 -14.01\n1310 tapw 12.93 -18.24\n"
     "1330 advance 600\n"
     "# a nail level with the four acorns; closing the screen asks for an ad\n"
     "1460 tapo UI/L_bottom/b_status\n1490 tapo UI/status/nail/b_tips\n"
     "1520 tapo UI/status/info/b_levelup\n1580 tapo UI/status/b_close\n"},
    {"2026-12-26T09:40:00", 760,
     "# back forty minutes later: a dig, with the nearest-tunnel help, three pages\n"
     "100 tapw 21.87 -11.63\n166 tapo UI/Center/ui_message\n206 tapo UI/Center/ui_message\n"
     "246 tapo UI/Center/ui_message\n"
     "# twenty minutes pass; one more dig, then the second speed level\n"
     "420 advance 1200\n460 tapw 23.79 -18.68\n"
     "560 tapo UI/L_bottom/b_status\n590 tapo UI/status/speed/b_tips\n"
     "620 tapo UI/status/info/b_levelup\n680 tapo UI/status/b_close\n"
     "# a look at the screen again: its closing shows the loaded ad\n"
     "700 tapo UI/L_bottom/b_status\n730 tapo UI/status/b_close\n"},
};
// Acorns spent in the hour: speed 1 (3), nail 1 (4), speed 2 (4).
constexpr int kSpent = 11;

bool Has(const nlohmann::json& list, const char* name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

class ScenarioFirstHour : public ScenarioTest {
protected:
    // The opening read to its end from a fresh folder.
    nlohmann::json PlayOpening() { return Play(kOpening, 700); }

    struct Leg {
        nlohmann::json summary;
        std::string store;  // the save file as it lies on disk
    };
    // The hour on the folder `name` in one backend: each sitting's summary
    // and the save file after it. Each sitting is a run of its own; before the
    // last one the game is also opened for a moment (headless) to see that
    // nothing was lost.
    std::vector<Leg> PlayHour(const std::string& name, bool window) {
        data = dir + "/" + name;
        std::filesystem::create_directories(data);
        std::vector<Leg> legs;
        for (size_t i = 0; i < std::size(kHour); ++i) {
            clock = kHour[i].clock;
            if (i == 2) ExpectKeptAfterRestart(legs.back().summary);
            nlohmann::json end = Play(kHour[i].script, kHour[i].frames, window, "--dt 0.05");
            legs.push_back({end, engine::files::ReadAll(data + "/PlayerPrefs.txt").value_or("")});
        }
        return legs;
    }
};

TEST_F(ScenarioFirstHour, OpeningReadByTapsOpensTheTownOnce) {
    nlohmann::json end = PlayOpening();
    const auto& ui = end["ui"];
    EXPECT_EQ(ui["message"], nullptr);
    EXPECT_FALSE(ui["iris"]);
    EXPECT_FALSE(ui["screen_mode"]);
    // Only settings and plus are usable after the opening; the rest wait for their lessons.
    EXPECT_EQ(ui["buttons"]["b_settings"], "shown");
    EXPECT_EQ(ui["buttons"]["b_plus"], "shown");
    for (const char* b : {"b_status", "b_item", "b_map", "b_clothes", "b_daily_bonus"})
        EXPECT_EQ(ui["buttons"][b], "dimmed") << b;
    EXPECT_TRUE(Has(end["sound"]["se"], "Notify_0")) << end["sound"]["se"];
    EXPECT_TRUE(Has(end["sound"]["se"], "Exchange_1")) << end["sound"]["se"];
    EXPECT_EQ(end["mole"]["y"], 0.0);  // still on the ground: nothing dug
    EXPECT_EQ(end["dug_nodes"], 0);

    // Coming back: no second opening.
    nlohmann::json back = ExpectKeptAfterRestart(end);
    EXPECT_FALSE(back["ui"]["iris"]);
    EXPECT_EQ(back["ui"]["message"], nullptr);
    EXPECT_EQ(back["ui"]["buttons"]["b_settings"], "shown");
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsAcheved(Data::Key::Opening));
    EXPECT_FALSE(d->IsAcheved(Data::Key::HelpOper));
    EXPECT_EQ(d->GetAcorn(), 0);
}

// Closed after one page of the greeting, the game greets again from the
// first page; read to the end, the town opens.
TEST_F(ScenarioFirstHour, OpeningClosedHalfwayStartsAgain) {
    nlohmann::json cut = Play("# one page read, then the game is closed\n200 tapo UI/Center/ui_message\n250 quit\n", 400);
    EXPECT_EQ(cut["frames"], 250);
    EXPECT_TRUE(cut["ui"]["iris"]);
    ASSERT_TRUE(cut["ui"]["message"].is_string());
    nlohmann::json again = Play("", 100);
    EXPECT_TRUE(again["ui"]["iris"]);
    ASSERT_TRUE(again["ui"]["message"].is_string());
    EXPECT_NE(again["ui"]["message"], cut["ui"]["message"]);  // the first page, not the second
    EXPECT_EQ(again["ui"]["buttons"]["b_settings"], "hidden");
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsAcheved(Data::Key::Opening));
    Leave();
    nlohmann::json end = PlayOpening();
    EXPECT_FALSE(end["ui"]["iris"]);
    EXPECT_EQ(end["ui"]["buttons"]["b_settings"], "shown");
    EXPECT_TRUE(ExpectKeptAfterRestart(end)["ui"]["message"].is_null());
}

TEST_F(ScenarioFirstHour, FirstTapOnTheSoilDigsAndTeachesTheTap) {
    PlayOpening();
    nlohmann::json end = Play(kFirstDig, 700);
    EXPECT_EQ(end["ui"]["message"], nullptr);
    EXPECT_FALSE(end["ui"]["screen_mode"]);
    EXPECT_TRUE(Has(end["recent_warnings"], "HelpOper")) << end["recent_warnings"];
    // The molehill and the first segments: the mole is below the ground.
    EXPECT_GE(end["dug_nodes"].get<int>(), 3);
    EXPECT_LT(end["mole"]["y"].get<float>(), -3.0f);
    EXPECT_EQ(end["acorns"], 0);
    EXPECT_EQ(end["stomach"], 100);
    const int node = end["mole"]["node"].get<int>();

    nlohmann::json back = ExpectKeptAfterRestart(end);
    EXPECT_EQ(back["ui"]["message"], nullptr);  // the lesson is not shown again
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsAcheved(Data::Key::HelpOper));
    EXPECT_FALSE(d->IsAcheved(Data::Key::HelpAcorn));
    EXPECT_EQ(d->current_id, node);
    EXPECT_TRUE(Data::ExistNode(Data::Area::Type::SeasideTown, node));
}

TEST_F(ScenarioFirstHour, FirstAcornsLightTheStatusButtonUntilARestart) {
    PlayOpening();
    nlohmann::json end = Play(kFirstAcorns, 1900);
    const auto& ui = end["ui"];
    EXPECT_EQ(end["acorns"], 3);
    EXPECT_EQ(ui["message"], nullptr);
    // The spotlight on the status button, the only button that takes a tap
    // besides settings; the field takes none.
    EXPECT_TRUE(ui["iris"]);
    EXPECT_TRUE(ui["screen_mode"]);
    EXPECT_EQ(ui["buttons"]["b_status"], "shown");
    EXPECT_EQ(ui["buttons"]["b_settings"], "shown");
    EXPECT_EQ(ui["buttons"]["b_plus"], "dimmed");
    EXPECT_TRUE(Has(end["sound"]["se"], "Acorn_0")) << end["sound"]["se"];

    // Quitting during the guide keeps the acorns; the guide waits for the next acorn.
    nlohmann::json back = ExpectKeptAfterRestart(end);
    EXPECT_FALSE(back["ui"]["iris"]);
    EXPECT_FALSE(back["ui"]["screen_mode"]);
    EXPECT_EQ(back["ui"]["buttons"]["b_status"], "dimmed");
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsAcheved(Data::Key::HelpAcorn));
    EXPECT_FALSE(d->IsAcheved(Data::Key::GetOpeningAcorn));
    EXPECT_EQ(d->GetAcorn(), 3);
    EXPECT_EQ(d->status.total_acorn.val(), 3);

    // Back again: the mole finds a fourth acorn by itself, the lesson comes
    // once more and the spotlit button leads to the first level.
    nlohmann::json later = Play(
        "# the level-up lesson again, two pages\n" + Read(630, 2) +
            "# the status screen, a speed level, the close, the message after it\n"
            "880 tapo UI/L_bottom/b_status\n940 tapo UI/status/speed/b_tips\n"
            "1000 tapo UI/status/info/b_levelup\n1110 tapo UI/status/b_close\n" +
            Read(1112, 1),
        1300);
    EXPECT_EQ(later["acorns"], 1);
    EXPECT_FALSE(later["ui"]["iris"]);
    EXPECT_EQ(later["ui"]["buttons"]["b_status"], "shown");
    ExpectKeptAfterRestart(later);
    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsAcheved(Data::Key::GetOpeningAcorn));
    EXPECT_EQ(d->ability.GetLevel(Ability::Speed), 1);
    EXPECT_EQ(d->GetAcorn(), 1);
    EXPECT_EQ(d->status.total_acorn.val(), 4);
}

TEST_F(ScenarioFirstHour, FirstLevelBoughtWithTheFirstAcornsIsKept) {
    PlayOpening();
    nlohmann::json end = Play(kFirstLevel, 2800);
    const auto& ui = end["ui"];
    EXPECT_TRUE(ui["open"].empty()) << ui["open"];
    EXPECT_EQ(ui["message"], nullptr);
    EXPECT_FALSE(ui["iris"]);
    EXPECT_FALSE(ui["screen_mode"]);
    EXPECT_EQ(end["acorns"], 0);
    EXPECT_EQ(ui["buttons"]["b_status"], "shown");
    EXPECT_EQ(ui["buttons"]["b_plus"], "shown");
    EXPECT_FALSE(ui["badges"]["attention_status"]);  // nothing affordable with no acorns
    // The prompts' close buttons were tapped (a tap off the screen is a script
    // error) and nothing was spent on them.
    EXPECT_TRUE(Has(end["recent_warnings"], "GetOpeningAcorn")) << end["recent_warnings"];

    nlohmann::json back = ExpectKeptAfterRestart(end);
    EXPECT_EQ(back["ui"]["buttons"]["b_status"], "shown");
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsAcheved(Data::Key::GetOpeningAcorn));
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_EQ(d->ability.GetLevel(Ability::Speed), 1);
    for (Ability a : {Ability::Nail, Ability::Power, Ability::Smell, Ability::Acorn})
        EXPECT_EQ(d->ability.GetLevel(a), 0) << static_cast<int>(a);
    EXPECT_EQ(d->GetAcorn(), 0);
    EXPECT_EQ(d->status.total_acorn.val(), 3);
}

// The whole first hour headless: what the player has after it, kept.
TEST_F(ScenarioFirstHour, FirstHourOfPlayIsKept) {
    std::vector<Leg> legs = PlayHour("head", false);
    ASSERT_EQ(legs.size(), 3u);
    EXPECT_EQ(legs[0].summary["ui"]["buttons"]["b_settings"], "shown");
    const nlohmann::json& two = legs[1].summary;
    EXPECT_EQ(two["ui"]["buttons"]["b_status"], "shown");
    EXPECT_GE(two["dug_nodes"].get<int>(), 20);
    // The ten idle minutes let the ad timer run out: the first closing after
    // them loads an interstitial, the next one may show it.
    EXPECT_EQ(two["services"]["ads"]["interstitial"]["state"], "LOAD_COMPLETED");
    const nlohmann::json& end = legs[2].summary;
    EXPECT_TRUE(end["ui"]["open"].empty()) << end["ui"]["open"];
    EXPECT_FALSE(end["ui"]["screen_mode"]);
    EXPECT_FALSE(end["ui"]["paused"]);
    EXPECT_GT(end["dug_nodes"].get<int>(), two["dug_nodes"].get<int>());
    // The first ad of the game has been on and off the screen, and the game runs on.
    EXPECT_EQ(end["services"]["ads"]["interstitial"]["shown"].size(), 1u) << end["services"]["ads"];
    EXPECT_EQ(end["services"]["ads"]["interstitial"]["state"], "NONE");
    EXPECT_TRUE(Has(end["recent_warnings"], "NearestNode")) << end["recent_warnings"];
    // The board hears of the balance when acorns land, not when they are spent.
    EXPECT_GE(end["leaderboard"]["best"].get<int>(), end["acorns"].get<int>() + 4);

    ExpectKeptAfterRestart(end);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    for (Data::Key k : {Data::Key::Opening, Data::Key::HelpOper, Data::Key::HelpAcorn, Data::Key::GetOpeningAcorn,
                        Data::Key::NearestNode})
        EXPECT_TRUE(d->IsAcheved(k)) << static_cast<int>(k);
    for (Data::Key k : {Data::Key::GetFirstItem, Data::Key::GetMap, Data::Key::HelpParameter})
        EXPECT_FALSE(d->IsAcheved(k)) << static_cast<int>(k);
    EXPECT_FALSE(Data::IsDeter());
    EXPECT_EQ(d->ability.GetLevel(Ability::Speed), 2);
    EXPECT_EQ(d->ability.GetLevel(Ability::Nail), 1);
    EXPECT_EQ(d->ability.GetLevel(Ability::Power), 0);
    EXPECT_EQ(d->GetAcorn(), end["acorns"].get<int>());
    EXPECT_EQ(d->status.total_acorn.val(), d->GetAcorn() + kSpent);
    EXPECT_EQ(d->current_id, end["mole"]["node"].get<int>());
}

// The same hour in the window and headless, from the same script and seed:
// every sitting ends with the same summary and the same bytes on disk.
class ScenarioWindowFirstHour : public ScenarioFirstHour {};

TEST_F(ScenarioWindowFirstHour, BothBackendsPlayTheSameHour) {
    NEED_WINDOW();
    std::vector<Leg> head = PlayHour("head", false);
    std::vector<Leg> win = PlayHour("window", true);
    ASSERT_EQ(head.size(), win.size());
    for (size_t i = 0; i < head.size(); ++i) {
        // No field of the summary depends on the backend: the whole of it is compared.
        EXPECT_EQ(win[i].summary, head[i].summary) << "sitting " << i;
        EXPECT_FALSE(head[i].store.empty());
        EXPECT_TRUE(win[i].store == head[i].store) << "sitting " << i << ": the save files differ";
    }
}

// The same first level closed by the back key: the prompt, then the screen,
// then the message after it, each in turn; one more press with nothing open
// leaves the game, which keeps all of it.
TEST_F(ScenarioFirstHour, BackKeyClosesThePromptTheScreenAndTheMessageInTurn) {
    PlayOpening();
    nlohmann::json end = Play(kFirstAcorns +
                                  "# the status screen, a speed level, a try short of acorns\n"
                                  "1900 tapo UI/L_bottom/b_status\n1960 tapo UI/status/speed/b_tips\n"
                                  "2020 tapo UI/status/info/b_levelup\n2120 tapo UI/status/info/b_levelup\n"
                                  "# back: the prompt, the screen, the message; then the game\n"
                                  "2180 back\n2240 back\n2320 back\n2600 back\n",
                              3000);
    // Left by the fourth back, not by the frame count nor by an earlier one
    // that found nothing open.
    EXPECT_EQ(end["frames"], 2601);
    EXPECT_TRUE(end["ui"]["open"].empty()) << end["ui"]["open"];
    EXPECT_EQ(end["acorns"], 0);
    ExpectKeptAfterRestart(end);
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsAcheved(Data::Key::GetOpeningAcorn));
    EXPECT_EQ(d->ability.GetLevel(Ability::Speed), 1);
    EXPECT_EQ(d->GetAcorn(), 0);
}

// The settings screen stays usable during the status guide; closed again, the
// guide still holds the field: a tap on the soil digs nothing (a tunnel dug
// now would sit in the guide's deferred writes and be gone after a restart).
TEST_F(ScenarioFirstHour, SettingsDuringTheStatusGuideLeaveTheFieldShut) {
    PlayOpening();
    nlohmann::json end = Play(kFirstAcorns +
                                  "# the settings screen, opened and closed during the guide\n"
                                  "1900 tapo UI/L_bottom/b_settings\n1960 tapo UI/settings/contents/b_close\n"
                                  "# a tap on the soil far from the tunnels\n"
                                  "2010 tapw 20 -15\n",
                              2600);
    EXPECT_TRUE(end["ui"]["open"].empty()) << end["ui"]["open"];
    EXPECT_TRUE(end["ui"]["iris"]);
    EXPECT_TRUE(end["ui"]["screen_mode"]);
    EXPECT_EQ(end["ui"]["buttons"]["b_status"], "shown");
    // Whatever the tunnels are now, a restart finds them all.
    ExpectKeptAfterRestart(end);
}
