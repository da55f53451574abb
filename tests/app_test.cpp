// The mole executable run headless, as a player's script would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "TestSupport.h"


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
    } rows[] = {{"--headless --frames x"}, {"--headless --dt -1"}, {"--headless --clock yesterday --frames 1"},
                {"--headless --nope"}, {"--headless --script " + dir + "/missing.txt"}};
    for (auto& row : rows) {
        MoleRun r = RunMole(row.args + " --data-dir " + dir, dir);
        EXPECT_NE(r.status, 0) << row.args;
        EXPECT_FALSE(r.err.empty()) << row.args;
    }
    std::FILE* f = std::fopen((dir + "/bad.txt").c_str(), "w");
    std::fputs("0 tap 10\n", f);
    std::fclose(f);
    MoleRun r = RunMole("--headless --frames 2 --script " + dir + "/bad.txt --data-dir " + dir, dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("script line 1"), std::string::npos);
    std::filesystem::remove_all(dir);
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
