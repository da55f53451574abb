// The game closed at any moment of the first hour: the next start has a world
// the mole digs in and keeps the levels the player paid for. The first dig and
// the first status screen are cut every 20 frames; each cut is a run of its
// own, in this process, on a copy of the folder the opening left.
#include "scenario_support.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/headless/Headless.h"

namespace {
using Ability = Data::Ability::Type;

const char* const kOpening =
    "85 tapo UI/Center/ui_message\n125 tapo UI/Center/ui_message\n"
    "165 tapo UI/Center/ui_message\n205 tapo UI/Center/ui_message\n";

// The first hour's second sitting up to the first status screen's message:
// the first dig with its help, three acorns, the level-up lesson, a speed level.
const char* const kFirstLevel =
    "5 tapw 15 -5\n121 tapo UI/Center/ui_message\n161 tapo UI/Center/ui_message\n"
    "240 tapw 11.01 -7.73\n340 tapo UI/Center/ui_message\n380 tapo UI/Center/ui_message\n"
    "400 tapw 19.22 -10.56\n555 tapw 15.22 -13.97\n"
    "668 tapo UI/Center/ui_message\n708 tapo UI/Center/ui_message\n"
    "760 tapo UI/L_bottom/b_status\n790 tapo UI/status/speed/b_tips\n"
    "820 tapo UI/status/info/b_levelup\n880 tapo UI/status/b_close\n"
    "922 tapo UI/Center/ui_message\n";

// After a cut: a tap on the soil away from the first tunnels, which needs
// digging; a lesson that comes up again is read (the taps on it find nothing
// when none is open).
const char* const kDigAgain =
    "20 tapw 6 -9\n250 tapo UI/Center/ui_message\n290 tapo UI/Center/ui_message\n"
    "330 tapo UI/Center/ui_message\n";
constexpr int kDigAgainFrames = 600;

class ScenarioQuit : public ScenarioTest {
protected:
    // One run of the game in this process, as the executable makes it: boot,
    // the scripted frames, the save at the end, the summary.
    // `speed` gets the speed level the game had when it was closed.
    // A strict run fails on a script line that finds nothing and on a logged error.
    nlohmann::json Run(const std::string& script, int64_t frames, int* speed = nullptr, bool strict = true) {
        Leave();
        ResetGameForTests();
        engine::Application::SetInternetReachable(true);
        engine::Input::SetScreenSize(450, 800);
        engine::headless::Runner runner;
        runner.dt = 0.05f;
        runner.frames = frames;
        std::string err;
        EXPECT_TRUE(engine::headless::ParseScript(script, runner.script, err)) << err;
        runner.world_to_screen = [](engine::Vec2 w, engine::Vec2& s) { return WorldPlaneToScreen(w.x, w.y, s.x, s.y); };
        GameOptions opt;
        opt.data_dir = data;
        opt.clock = clock;
        opt.seed = seed;
        opt.lang = lang;
        if (!BootGame(opt, err)) {
            ADD_FAILURE() << err;
            return {};
        }
        const int errors = engine::Log::ErrorCount();
        const int64_t ran = runner.Run();
        if (speed && DataHolder::Get()) *speed = DataHolder::Get()->ability.GetLevel(Ability::Speed);
        EXPECT_TRUE(SaveGame());
        nlohmann::json j = GameSummary(ran);
        ShutdownGame();
        ResetGameForTests();
        if (strict) {
            EXPECT_EQ(runner.script_errors, 0) << script;
            EXPECT_EQ(engine::Log::ErrorCount(), errors);
        }
        return j;
    }
    void Restore(const std::string& from) {
        std::filesystem::remove_all(data);
        std::filesystem::copy(from, data, std::filesystem::copy_options::recursive);
    }
};

TEST_F(ScenarioQuit, ClosedAnywhereInTheFirstDigOrFirstLevelTheMoleDigsOnAndKeepsTheLevel) {
    Run(kOpening, 300);
    const std::string opened = dir + "/opened";
    std::filesystem::copy(data, opened, std::filesystem::copy_options::recursive);

    // The uncut sitting: where the first level is bought.
    nlohmann::json whole = Run(kFirstLevel, 960);
    ASSERT_EQ(whole["acorns"], 0);  // the three acorns went on the level
    ASSERT_GE(whole["dug_nodes"].get<int>(), 10);

    std::vector<int> cuts;
    for (int f = 20; f <= 220; f += 20) cuts.push_back(f);  // the first dig and its help
    cuts.push_back(680);                                     // the level-up lesson
    cuts.push_back(730);                                     // the spotlight on the status button
    for (int f = 760; f <= 940; f += 20) cuts.push_back(f);  // the screen, the level, its message
    std::set<std::string> tried;
    for (int cut : cuts) {
        SCOPED_TRACE("closed at frame " + std::to_string(cut));
        Restore(opened);
        int speed = -1;
        nlohmann::json at = Run(kFirstLevel, cut, &speed);
        ASSERT_EQ(at["frames"], cut);
        // The next start has what the game had when it closed.
        Data* d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ability.GetLevel(Ability::Speed), speed);
        EXPECT_EQ(d->GetAcorn(), at["acorns"].get<int>());
        EXPECT_TRUE(Data::ExistNode(Data::Area::Type::SeasideTown, d->current_id)) << d->current_id;
        Leave();

        // A save already dug on from is not tried again.
        if (!tried.insert(engine::files::ReadAll(data + "/PlayerPrefs.txt").value_or("")).second) continue;
        nlohmann::json again = Run(kDigAgain, kDigAgainFrames, nullptr, false);
        EXPECT_GT(again["dug_nodes"].get<int>(), at["dug_nodes"].get<int>())
            << "cut: " << at["mole"] << at["ui"]["message"] << "\nagain: " << again["mole"] << again["ui"]["message"];
        d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ability.GetLevel(Ability::Speed), speed);
        Leave();
    }
}

}  // namespace
