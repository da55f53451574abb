// The mole executable run headless, as a player's script would.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "engine/Time.h"
#include "engine/headless/Headless.h"


TEST(AppTest, HeadlessBootLogsTheStartUpAndPrintsASummary) {
    std::string dir = FreshDir("app_boot");
    MoleRun r = RunMole("--headless --frames 3 --data-dir " + dir, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frames"], 3);
    EXPECT_EQ(j["scenes"], nlohmann::json::array({"map_0"}));
    EXPECT_EQ(j["errors"], 0);
    ASSERT_TRUE(j["mole"].is_object());
    // The boot in order: the loader, the map scene's start-up, the unload.
    size_t load = r.err.find("loading: load map_0");
    size_t first = r.err.find("start-up: time");
    size_t last = r.err.find("start-up: WebMediator::CheckGoogleLogin");
    size_t unload = r.err.find("loading: unload loading");
    ASSERT_NE(load, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    ASSERT_NE(unload, std::string::npos);
    EXPECT_LT(load, first);
    EXPECT_LT(first, last);
    EXPECT_LT(last, unload);
    std::filesystem::remove_all(dir);
}

TEST(AppTest, BadFlagsAndScriptsAreRefused) {
    std::string dir = FreshDir("app_bad");
    struct {
        std::string args;
        int status;
        std::string err;  // the first line of standard error
    } rows[] = {
        {"--headless --frames x", 2, "mole: bad --frames 'x'"},
        {"--headless --dt -1", 2, "mole: bad --dt '-1'"},
        {"--headless --seed 1e3", 2, "mole: bad --seed '1e3'"},
        {"--headless --window 99x800", 2, "mole: bad --window '99x800' (want WxH, e.g. 450x800)"},
        {"--headless --painter gl", 2, "mole: bad --painter 'gl' (textures or soft)"},
        {"--headless --clock yesterday --frames 1", 1,
         "mole: bad --clock 'yesterday' (want 2026-12-26T09:00:00)"},
        {"--headless --nope", 2, "mole: unknown option '--nope'"},
        {"--headless --frames=3", 2, "mole: unknown option '--frames=3'"},
        {"--headless --script " + dir + "/missing.txt", 2,
         "mole: cannot read script '" + dir + "/missing.txt': no such file"},
        {"--headless --screenshot x.png", 2, "mole: --screenshot needs the window (leave out --headless)"},
        // The data folder is named first, so nothing follows the last flag.
        {"--headless --seed", 2, "mole: --seed needs a value"},
    };
    for (auto& row : rows) {
        MoleRun r = RunMole("--data-dir " + dir + " " + row.args, dir);
        EXPECT_EQ(WEXITSTATUS(r.status), row.status) << row.args;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), row.err) << row.args;
        EXPECT_TRUE(r.out.empty()) << row.args;
    }
    // An unknown flag shows the usage on standard error; asked for, it goes
    // to standard output and nothing after --help is read.
    MoleRun unknown = RunMole("--nope", dir);
    MoleRun help = RunMole("--help --nope", dir);
    EXPECT_EQ(WEXITSTATUS(help.status), 0);
    EXPECT_EQ(help.out.rfind("usage: mole [--headless] [options]\n", 0), 0u);
    EXPECT_EQ(unknown.err, "mole: unknown option '--nope'\n" + help.out);
    EXPECT_EQ(RunMole("-h", dir).out, help.out);
    for (const char* flag : {"--data-dir DIR", "--window WxH", "--painter NAME", "--quiet"})
        EXPECT_NE(help.out.find(std::string("\n  ") + flag + " "), std::string::npos) << flag;
    std::FILE* f = std::fopen((dir + "/bad.txt").c_str(), "w");
    std::fputs("0 tap 10\n", f);
    std::fclose(f);
    MoleRun r = RunMole("--headless --frames 2 --script " + dir + "/bad.txt --data-dir " + dir, dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("script line 1"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(AppTest, ClockTextsNameRealDatesOnly) {
    struct Row {
        const char* text;
        bool ok;
    } rows[] = {
        {"2026-12-26T09:00:00", true}, {"2026-12-26T09:00", true},   {"2026-12-26", true},
        {"2024-02-29T23:59:59", true}, {"2000-02-29", true},         {"0001-01-01T00:00:00", true},
        {"2026-02-31T09:00:00", false}, {"2023-02-29", false},       {"1900-02-29", false},
        {"2026-04-31", false},          {"2026-12-26T-1:00:00", false}, {"2026-12-26T24:00:00", false},
        {"2026-12-26T09:60", false},    {"2026-12-26T09:00:60", false}, {"0000-01-01", false},
        {" 2026-12-26", false},         {"+2026-12-26", false},      {"2026-12-26T09:00:00Z", false},
        {"2026-1-26", false},           {"2026-12-26T", false},      {"", false},
    };
    for (const Row& row : rows) {
        int64_t ticks = -1;
        EXPECT_EQ(engine::Clock::ParseIso(row.text, ticks), row.ok) << row.text;
    }
    int64_t t = 0;
    ASSERT_TRUE(engine::Clock::ParseIso("2026-12-26T09:00:00", t));
    EXPECT_EQ(t, engine::Clock::FromDateTime(2026, 12, 26, 9));
}

TEST(AppTest, ClockJumpsStayInTheCalendar) {
    const int64_t start = engine::Clock::FromDateTime(2026, 12, 26, 9);
    for (double jump : {std::nan(""), HUGE_VAL, -HUGE_VAL, 3e11, -7e10}) {
        engine::Clock::SetNow(start);
        engine::Clock::Advance(jump);
        EXPECT_EQ(engine::Clock::NowTicks(), start) << jump;
    }
    engine::Clock::Advance(3600.0);
    EXPECT_EQ(engine::Clock::NowTicks(), start + 3600 * engine::Clock::TicksPerSecond);
}

TEST(AppTest, ScriptNumbersAreFiniteAndBounded) {
    struct Row {
        const char* line;
        bool ok;
    } rows[] = {
        {"0 advance 86400", true},    {"0 advance -3600", true},  {"0 advance 1.5e8", true},
        {"0 tap 375 667", true},      {"0 tapw -12.5 -40", true}, {"0 advance nan", false},
        {"0 advance inf", false},     {"0 advance -INF", false},  {"0 advance 3e11", false},
        {"0 advance 1e9", false},     {"0 tap 1e9 5", false},     {"0 press 5 -2e5", false},
        {"0 release nan 1", false},   {"0 tapw 1e38 0", false},
    };
    for (const Row& row : rows) {
        std::vector<engine::headless::ScriptCommand> out;
        std::string err;
        EXPECT_EQ(engine::headless::ParseScript(std::string("# first\n") + row.line + "\n", out, err), row.ok)
            << row.line;
        if (!row.ok) {
            EXPECT_NE(err.find("script line 2"), std::string::npos) << err;
        }
    }
}

TEST(AppTest, AnUnknownLanguageIsNamedWithTheAcceptedCodes) {
    std::string dir = FreshDir("app_lang");
    for (const char* tag : {"xx", "dex"}) {
        MoleRun r = RunMole(std::string("--headless --frames 1 --lang ") + tag + " --data-dir " + dir, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("is not a language of the game"), std::string::npos) << tag;
        EXPECT_NE(r.err.find("Accepted: en, ja"), std::string::npos) << tag;
    }
    for (const char* tag : {"de", "zh_TW", "zh-Hans", "ja_JP.UTF-8", "en"}) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(KnownLanguageTag(tag));
    }
    std::filesystem::remove_all(dir);
}
