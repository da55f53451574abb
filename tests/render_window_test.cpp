// The desktop window, run as the mole executable on the display of the test
// (scripts/smoke_window.sh runs these under Xvfb): its picture of the map
// scene, its mouse and keys as the game sees them, and that it advances the
// same game as a headless run.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "engine/Application.h"
#include "engine/Files.h"

#include <chrono>
#include <thread>

#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Png.h"
#endif

namespace {
MoleRun Mole(const std::string& args, const std::string& dir, const std::string& env = "SDL_AUDIODRIVER=dummy") {
    return RunMole(args, dir, env);
}

[[maybe_unused]] std::string InputLines(const std::string& err) {
    std::istringstream in(err);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("input: ", 0) == 0) out += line + "\n";
    return out;
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

[[maybe_unused]] bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// Without a display these skip, unless the smoke script asks for them to run.
#define NEED_DISPLAY()                                                                        \
    do {                                                                                      \
        if (!HaveDisplay()) {                                                                 \
            if (std::getenv("MOLE_REQUIRE_DISPLAY")) FAIL() << "no DISPLAY";                  \
            GTEST_SKIP() << "no DISPLAY: scripts/smoke_window.sh runs this under Xvfb";       \
        }                                                                                     \
    } while (0)

[[maybe_unused]] const char* kCommon = " --clock 2026-12-26T09:00:00 --seed 7 --quiet";

class WindowTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override { dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};
}  // namespace

TEST_F(WindowTest, WithoutADisplayItSaysHowToRunHeadless) {
#ifndef MOLE_HAVE_SDL
    GTEST_SKIP() << "built without the window";
#endif
    MoleRun r = Mole("--data-dir " + dir, dir, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// Links open with xdg-open only once the desktop allows it, with the address as
// one argument and no shell between.
TEST_F(WindowTest, LinksOpenWithoutAShell) {
    std::string bin = dir + "/bin", out = dir + "/args.txt";
    std::filesystem::create_directories(bin);
    Write(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " + out + ".part && mv " + out + ".part " + out + "\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + old_path).c_str(), 1);
    std::string url = "https://example.org/a?b=1&c=$(touch${IFS}" + dir + "/pwned)';x";
    struct Row {
        std::string url;
        bool accepted;
    } rows[] = {{"ftp://example.org/", false}, {"javascript:alert(1)", false}, {"https://a b", false},
                {"file:///etc/passwd", false}};
    for (auto& r : rows) EXPECT_EQ(engine::Application::OpenURL(r.url), r.accepted) << r.url;
    EXPECT_TRUE(engine::Application::OpenURL(url));  // recorded only
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(out));
    engine::Application::SetOpenLinksInBrowser(true);
    EXPECT_TRUE(engine::Application::OpenURL(url));
    engine::Application::SetOpenLinksInBrowser(false);
    for (int i = 0; i < 100 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(engine::files::ReadAll(out).value_or(""), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
}

#ifdef MOLE_HAVE_SDL
namespace {
struct Rgb {
    int r, g, b;
};
const std::map<std::string, Rgb> kColours = {
    {"sky", {0x9f, 0xd3, 0xf0}}, {"surface", {0x6b, 0xb6, 0x4a}}, {"soil", {0x7a, 0x52, 0x30}}, {"mole", {0x3b, 0x2f, 0x2f}}};

std::string Classify(uint32_t p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    for (auto& [name, c] : kColours)
        if (std::abs(r - c.r) <= 6 && std::abs(g - c.g) <= 6 && std::abs(b - c.b) <= 6) return name;
    return "";
}

// The colours met walking down a column, each stretch of at least 3 pixels once.
std::vector<std::string> Column(const std::vector<uint32_t>& px, int w, int h, int x) {
    std::vector<std::string> seq;
    std::string run;
    int len = 0;
    for (int y = 0; y < h; ++y) {
        std::string c = Classify(px[static_cast<size_t>(y) * w + x]);
        if (c == run) {
            ++len;
        } else {
            run = c;
            len = 1;
        }
        if (len == 3 && !c.empty() && (seq.empty() || seq.back() != c)) seq.push_back(c);
    }
    return seq;
}
}  // namespace

TEST_F(WindowTest, ScreenshotShowsSkySurfaceSoilAndMole) {
    NEED_DISPLAY();
    std::string png = dir + "/shot.png";
    {
        // A game past the opening, whose iris would cover the town.
        GameOptions seed;
        seed.data_dir = dir;
        seed.clock = "2026-12-26T09:00:00";
        std::string err;
        ASSERT_TRUE(SeedOpeningSeen(seed, err)) << err;
    }
    MoleRun r = Mole("--screenshot " + png + " --frames 12 --dt 0.0142857 --window 375x667 --data-dir " + dir + kCommon,
                 dir);
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    std::string err;
    ASSERT_TRUE(engine::sdl::ReadPng(png, w, h, px, err)) << err;
    ASSERT_EQ(w, 375);
    ASSERT_EQ(h, 667);

    // Away from the mole: sky above the surface line above the soil, edge to edge.
    EXPECT_EQ(Column(px, w, h, 20), (std::vector<std::string>{"sky", "surface", "soil"}));
    EXPECT_EQ(Classify(px[0]), "sky");
    EXPECT_EQ(Classify(px.back()), "soil");
    // Through the middle the mole sits at the surface, in front of it.
    auto mid = Column(px, w, h, w / 2);
    ASSERT_FALSE(mid.empty());
    EXPECT_EQ(mid.front(), "sky");
    EXPECT_EQ(mid.back(), "soil");
    EXPECT_NE(std::find(mid.begin(), mid.end(), "mole"), mid.end()) << ::testing::PrintToString(mid);

    int mx0 = w, mx1 = -1, my0 = h, my1 = -1, surface_y = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::string c = Classify(px[static_cast<size_t>(y) * w + x]);
            // Near the middle and above the bottom menu: the town has dark shapes of its own.
            if (c == "mole" && std::abs(x - w / 2) < 70 && y < h - 120) {
                mx0 = std::min(mx0, x);
                mx1 = std::max(mx1, x);
                my0 = std::min(my0, y);
                my1 = std::max(my1, y);
            }
            if (c == "surface" && x == 20) surface_y = std::max(surface_y, y);
        }
    ASSERT_GE(mx1, 0);
    EXPECT_NEAR((mx0 + mx1) / 2.0, w / 2.0, 3.0);
    EXPECT_GT(mx1 - mx0, my1 - my0);  // an ellipse wider than tall
    EXPECT_LT(my0, surface_y);        // reaching up past the surface's lower edge
    EXPECT_GT(my1, surface_y);

    // A game that quits first leaves no picture, and says so.
    Write(dir + "/quit.txt", "3 back\n");
    std::filesystem::remove(png);
    r = Mole("--screenshot " + png + " --frames 12 --window 375x667 --script " + dir + "/quit.txt --data-dir " + dir +
                 kCommon,
             dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("before the screenshot"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(WindowTest, ScriptedMouseAndEscapeReachTheGameAsHeadlessTapsDo) {
    NEED_DISPLAY();
    std::string script = dir + "/script.txt";
    Write(script, "5 tap 120 300\n10 press 200 400\n12 move 220 420\n14 release 220 420\n20 back\n");
    std::string args = " --frames 30 --trace-input --window 375x667 --script " + script + kCommon;
    MoleRun head = Mole("--headless --data-dir " + dir + "/h" + args, dir);
    ASSERT_EQ(head.status, 0) << head.err;
    MoleRun win = Mole("--data-dir " + dir + "/w" + args, dir);
    ASSERT_EQ(win.status, 0) << win.err;
    std::string expect = InputLines(head.err);
    EXPECT_NE(expect.find("frame 6 press 120 300"), std::string::npos) << expect;
    EXPECT_NE(expect.find("back"), std::string::npos) << expect;
    EXPECT_EQ(InputLines(win.err), expect);
}

TEST_F(WindowTest, SameScriptAndSeedGiveTheSameStore) {
    NEED_DISPLAY();
    std::string script = dir + "/script.txt";
    Write(script, "10 tap 187 400\n40 tap 100 500\n60 advance 3600\n80 tap 300 200\n");
    std::string args = " --frames 120 --window 375x667 --script " + script + kCommon;
    MoleRun head = Mole("--headless --data-dir " + dir + "/h" + args, dir);
    ASSERT_EQ(head.status, 0) << head.err;
    MoleRun win = Mole("--data-dir " + dir + "/w" + args, dir);
    ASSERT_EQ(win.status, 0) << win.err;
    auto hs = nlohmann::json::parse(head.out), ws = nlohmann::json::parse(win.out);
    EXPECT_EQ(ws, hs);
    auto hstore = engine::files::ReadAll(dir + "/h/PlayerPrefs.txt");
    auto wstore = engine::files::ReadAll(dir + "/w/PlayerPrefs.txt");
    ASSERT_TRUE(hstore && wstore);
    EXPECT_EQ(*wstore, *hstore);
}

namespace {
// Runs the window for at most `frames` frames while xdotool drives it with
// real X events; returns the input trace, or "" with a failure. `ran` gets the
// number of frames the run ended after, from its summary.
std::string DriveWithXdotool(const std::string& dir, int frames, const std::string& actions,
                             int64_t* ran = nullptr) {
    std::string trace = dir + "/trace.txt", summary = dir + "/summary.json";
    std::string script = dir + "/drive.sh";
    Write(script, "cd " + dir + " || exit 1\n"
                  "env SDL_AUDIODRIVER=dummy " + std::string(MOLE_BINARY) + " --frames " + std::to_string(frames) +
                  " --trace-input --window 375x667 --data-dir " + dir + kCommon + " >" + summary + " 2>" + trace + " &\n"
                  "pid=$!\n"
                  "wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Mole$' | head -1)\n"
                  "[ -n \"$wid\" ] || { kill $pid; exit 3; }\n"
                  "sleep 0.3\n" + actions + "\nwait $pid\n");
    int rc = std::system(("bash " + script).c_str());
    std::string text = engine::files::ReadAll(trace).value_or("");
    EXPECT_EQ(rc, 0) << text;
    if (ran) {
        auto j = nlohmann::json::parse(engine::files::ReadAll(summary).value_or(""), nullptr, false);
        *ran = j.is_object() && j["frames"].is_number_integer() ? j["frames"].get<int64_t>() : -1;
    }
    return InputLines(text);
}

// The frame of the first trace line holding `what`; -1 when none does.
int FrameOf(const std::string& lines, const std::string& what) {
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        int f = -1;
        if (line.find(what) != std::string::npos && std::sscanf(line.c_str(), "input: frame %d", &f) == 1) return f;
    }
    return -1;
}

int LastFrame(const std::string& lines) {
    int last = 0;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) std::sscanf(line.c_str(), "input: frame %d", &last);
    return last;
}
}  // namespace

// Real X pointer and key events, a resize, and Escape with nothing open
// closing the window with the store written. The game starts past its opening,
// whose pages Escape would turn instead.
TEST_F(WindowTest, RealMouseResizeAndEscape) {
    NEED_DISPLAY();
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
    GameOptions opt;
    opt.data_dir = dir;
    opt.clock = "2026-12-26T09:00:00";
    opt.lang = "en";
    std::string err;
    ASSERT_TRUE(SeedOpeningSeen(opt, err)) << err;
    int64_t ran = -1;
    std::string lines = DriveWithXdotool(dir, 3000,
                                         "xdotool windowsize --sync $wid 300 600; sleep 0.3\n"
                                         "xdotool mousemove --window $wid 100 200 click 1; sleep 0.3\n"
                                         "xdotool key Escape",
                                         &ran);
    EXPECT_NE(lines.find("screen 375 667"), std::string::npos) << lines;
    EXPECT_NE(lines.find("screen 300 600"), std::string::npos) << lines;
    EXPECT_NE(lines.find("press 100 200"), std::string::npos) << lines;
    EXPECT_NE(lines.find("release 100 200"), std::string::npos) << lines;
    const int back = FrameOf(lines, " back");
    ASSERT_GT(back, 0) << lines;
    EXPECT_EQ(ran, back) << "the run did not end on the Escape\n" << lines;
    EXPECT_TRUE(std::filesystem::exists(dir + "/PlayerPrefs.txt"));
}

// Hidden or out of focus, the window writes the store at once, as an app sent
// to the background would; it need not come back.
TEST_F(WindowTest, LosingTheWindowWritesTheStore) {
    NEED_DISPLAY();
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
    // The play time goes on, so each write differs from the one before.
    DriveWithXdotool(dir, 600,
                     "sleep 1.5; cp PlayerPrefs.txt before.txt\n"
                     "xdotool windowunmap --sync $wid; sleep 0.5\n"
                     "cp PlayerPrefs.txt hidden.txt");
    auto before = engine::files::ReadAll(dir + "/before.txt");
    auto hidden = engine::files::ReadAll(dir + "/hidden.txt");
    ASSERT_TRUE(before && hidden);
    EXPECT_NE(*before, *hidden);
}

// F1 held is the menu key, which the game takes as back as well.
TEST_F(WindowTest, HoldingF1IsTheMenuKey) {
    NEED_DISPLAY();
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
    std::string lines = DriveWithXdotool(dir, 3000, "xdotool mousemove --window $wid 50 50; xdotool keydown F1; sleep 0.5; xdotool keyup F1");
    EXPECT_NE(lines.find("menu held"), std::string::npos) << lines;
    EXPECT_LT(LastFrame(lines), 3000);
}
#endif
