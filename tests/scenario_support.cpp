/*
 * Gives each test case a folder of its own and two ways into the game on it: runs of the
 * executable, and a boot inside the test process. Both take the same data folder, clock, seed and
 * language, so a run picks up the state the one before it left. PlayRaw and Open call Leave first,
 * so a game opened in-process is torn down before the next start.
 */
#include "scenario_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Data.h"
#include "core/DataHolder.h"

void ScenarioTest::SetUp() {
    ResetGameForTests();
    dir = FreshDir(std::string("scenario_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    data = dir + "/data";
    std::filesystem::create_directories(data);
}

void ScenarioTest::TearDown() {
    Leave();
    // A failed case keeps its folder, so its scripts and save can be looked at.
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

bool ScenarioTest::HaveDisplay() {
#ifdef MOLE_HAVE_SDL
    const char* d = std::getenv("DISPLAY");
    return d && *d;
#else
    return false;
#endif
}

nlohmann::json ScenarioTest::PlayRaw(const std::string& script, int64_t frames, bool window,
                                     const std::string& extra) {
    Leave();
    // Counting up keeps earlier scripts: the first run writes run1.txt, and Play's failure
    // messages give the same number.
    const std::string path = dir + "/run" + std::to_string(++runs_) + ".txt";
    std::ofstream(path) << script;
    std::string args = (window ? std::string("--unpaced ") : std::string("--headless ")) + "--window " + size + " --frames " +
                       std::to_string(frames) + " --script " + path + " --data-dir " + data + " --clock " + clock +
                       " --seed " + std::to_string(seed) + " --lang " + lang + " --quiet " + extra;
    last = RunMole(args, dir, window ? "SDL_AUDIODRIVER=dummy" : "");
    // With exceptions off, output that is not JSON becomes null here, which callers detect with
    // is_object().
    auto j = nlohmann::json::parse(last.out, nullptr, false);
    return j.is_discarded() ? nlohmann::json() : j;
}

nlohmann::json ScenarioTest::Play(const std::string& script, int64_t frames, bool window, const std::string& extra) {
    nlohmann::json j = PlayRaw(script, frames, window, extra);
    EXPECT_EQ(last.status, 0) << "run " << runs_ << ":\n" << last.err;
    EXPECT_TRUE(j.is_object()) << "run " << runs_ << ": no summary\n" << last.out << last.err;
    if (j.is_object()) {
        // The default of -1 fails a summary that lacks the count.
        EXPECT_EQ(j.value("errors", -1), 0) << "run " << runs_ << ":\n" << last.err;
    }
    return j;
}

nlohmann::json ScenarioTest::ExpectKeptAfterRestart(const nlohmann::json& end) {
    nlohmann::json j = Play("", 3);
    // Play has already reported a missing summary; indexing a non-object would break.
    if (!j.is_object() || !end.is_object()) return j;
    EXPECT_EQ(j["acorns"], end["acorns"]);
    EXPECT_EQ(j["stomach"], end["stomach"]);
    EXPECT_EQ(j["dug_nodes"], end["dug_nodes"]);
    EXPECT_EQ(j["node_count"], end["node_count"]);
    EXPECT_EQ(j["mole"]["node"], end["mole"]["node"]);
    return j;
}

Data* ScenarioTest::Open() {
    Leave();
    GameOptions opt;
    opt.data_dir = data;
    opt.clock = clock;
    opt.seed = seed;
    opt.lang = lang;
    std::string err;
    if (!BootGame(opt, err)) {
        ADD_FAILURE() << err;
        return nullptr;
    }
    open_ = true;
    for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
    return DataHolder::Get();
}

void ScenarioTest::Seed(const std::function<void(Data&)>& set) {
    Data* d = Open();
    ASSERT_NE(d, nullptr);
    set(*d);
    // A failed assertion returns before Leave, and TearDown then closes the game.
    ASSERT_TRUE(Data::Flush());
    Leave();
}

void ScenarioTest::Leave() {
    if (!open_) return;
    ResetGameForTests();
    open_ = false;
}
