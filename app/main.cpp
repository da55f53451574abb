// The mole executable: parses flags, picks the backend, runs the frame loop.
#include <cstdio>
#include <cstring>
#include <string>

#include "services/PlayGamesLocal.h"
#include "app/Game.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/headless/Headless.h"
#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Window.h"
#endif

namespace {
void Usage(FILE* out) {
    std::fputs(
        "usage: mole [--headless] [options]\n"
        "  (no --headless)      open the window: the mouse is the finger, Escape is back,\n"
        "                       F1 held is the menu key\n"
        "  --headless           run without a window and print a JSON summary on exit\n"
        "  --data-dir DIR       where the save file lives (default $XDG_DATA_HOME/mole)\n"
        "  --frames N           frames to run (headless default 1; the window runs until\n"
        "                       closed, and prints the summary when N is given)\n"
        "  --dt SECONDS         frame time (default 1/70; the window uses the real frame\n"
        "                       time unless --dt or --script is given)\n"
        "  --seed S             random seed (headless and scripted runs default to 1)\n"
        "  --clock ISO          start of the virtual clock, e.g. 2026-12-26T09:00:00\n"
        "  --lang xx            system language, e.g. de, ja, zh_TW\n"
        "  --script FILE        lines 'FRAME COMMAND ARGS': tap X Y, tapw X Y, tapo PATH,\n"
        "                       press X Y, move X Y, release X Y, back, advance SECONDS,\n"
        "                       shot FILE, quit\n"
        "  --content-dir DIR    content folder (default: the source tree's content/)\n"
        "  --cloud-dir DIR      folder of the local saved-games cloud (default DATA/cloud)\n"
        "  --offline            report no internet reachability (no videos, no cloud)\n"
        "  --window WxH         window size in screen points (default: fits the display);\n"
        "                       headless, the screen size the game reads (default 750x1334)\n"
        "  --unpaced            the window draws frames as fast as it can instead of at\n"
        "                       the game's frame rate (scripted runs in tests)\n"
        "  --painter NAME       how the window draws: textures (default, through SDL's\n"
        "                       renderer) or soft (the software painter, for comparison)\n"
        "  --frame-stats        print the window's frame timings at the end\n"
        "  --screenshot FILE    write a PNG of the window after the last frame (--frames,\n"
        "                       default 30) and exit\n"
        "  --trace-input        print the pointer and keys the game sees, each frame\n"
        "  --quiet              echo only warnings and errors of the log\n",
        out);
}

// What the game reads from the input each frame, the same line for either backend.
void TraceInput() {
    using engine::Input;
    static bool menu = false;
    static engine::Vec2 at{};
    static int sw = 0, sh = 0;
    long long f = static_cast<long long>(engine::Time::frameCount());
    if (Input::screenWidth() != sw || Input::screenHeight() != sh) {
        sw = Input::screenWidth();
        sh = Input::screenHeight();
        std::fprintf(stderr, "input: frame %lld screen %d %d\n", f, sw, sh);
    }
    engine::Vec2 p = Input::pointerPosition();
    if (Input::pointerDown()) std::fprintf(stderr, "input: frame %lld press %g %g\n", f, p.x, p.y);
    else if (Input::pointerHeld() && !(p == at)) std::fprintf(stderr, "input: frame %lld move %g %g\n", f, p.x, p.y);
    if (Input::pointerUp()) std::fprintf(stderr, "input: frame %lld release %g %g\n", f, p.x, p.y);
    at = p;
    if (Input::backKeyUp()) std::fprintf(stderr, "input: frame %lld back\n", f);
    if (Input::menuKeyHeld() != menu) {
        menu = Input::menuKeyHeld();
        std::fprintf(stderr, "input: frame %lld menu %s\n", f, menu ? "held" : "up");
    }
}

bool ParseSize(const std::string& v, int& w, int& h) {
    auto x = v.find('x');
    if (x == std::string::npos) return false;
    int64_t a = 0, b = 0;
    if (!engine::num::ParseInt64(v.substr(0, x), a) || !engine::num::ParseInt64(v.substr(x + 1), b)) return false;
    if (a < 100 || b < 100 || a > 8192 || b > 8192) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Stored texts may hold any bytes: those that are not UTF-8 are replaced.
std::string DumpSummary(const nlohmann::json& summary) {
    return summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* kHeadlessHint =
    "  To play, start mole from a desktop session.\n"
    "  To run without a window:  mole --headless --frames 600 --data-dir /tmp/mole\n"
    "  To use a virtual display: xvfb-run -a -s '-screen 0 1024x1400x24' mole\n";

// The run's exit status once the summary is out: 1 when the boot, the
// content or the last save failed.
int ExitStatus(bool saved) {
    if (!BootFailure().empty()) {
        std::fprintf(stderr, "mole: %s\n", BootFailure().c_str());
        return 1;
    }
    if (!engine::Content::lastError().empty()) {
        std::fprintf(stderr, "mole: the content did not load cleanly: %s\n", engine::Content::lastError().c_str());
        return 1;
    }
    return saved ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    GameOptions opt;
    bool headless = false;
    bool quiet = false;
    bool trace = false;
    [[maybe_unused]] bool unpaced = false;
    [[maybe_unused]] bool soft_painter = false, frame_stats = false;
    bool offline = false;
    [[maybe_unused]] bool frames_given = false, dt_given = false;
    bool seed_given = false;
    std::string screenshot;
    int win_w = 0, win_h = 0;
    engine::headless::Runner runner;
    std::string script_path;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "mole: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            out = argv[++i];
        };
        std::string v;
        if (a == "--headless") headless = true;
        else if (a == "--quiet") quiet = true;
        else if (a == "--data-dir") value(opt.data_dir);
        else if (a == "--content-dir") value(opt.content_dir);
        else if (a == "--cloud-dir") { value(v); PlayGamesLocal::SetCloudDir(v); }
        else if (a == "--clock") value(opt.clock);
        else if (a == "--lang") value(opt.lang);
        else if (a == "--script") value(script_path);
        else if (a == "--trace-input") trace = true;
        else if (a == "--unpaced") unpaced = true;
        else if (a == "--frame-stats") frame_stats = true;
        else if (a == "--painter") {
            value(v);
            if (v != "soft" && v != "textures") {
                std::fprintf(stderr, "mole: bad --painter '%s' (textures or soft)\n", v.c_str());
                return 2;
            }
            soft_painter = v == "soft";
        }
        else if (a == "--offline") offline = true;
        else if (a == "--screenshot") value(screenshot);
        else if (a == "--window") {
            value(v);
            if (!ParseSize(v, win_w, win_h)) {
                std::fprintf(stderr, "mole: bad --window '%s' (want WxH, e.g. 450x800)\n", v.c_str());
                return 2;
            }
        }
        else if (a == "--frames") {
            value(v);
            if (!engine::num::ParseInt64(v, runner.frames) || runner.frames < 0) {
                std::fprintf(stderr, "mole: bad --frames '%s'\n", v.c_str());
                return 2;
            }
            frames_given = true;
        } else if (a == "--dt") {
            value(v);
            if (!engine::num::ParseFloat(v, runner.dt) || !(runner.dt >= 0.0f) || runner.dt > 10.0f) {
                std::fprintf(stderr, "mole: bad --dt '%s'\n", v.c_str());
                return 2;
            }
            dt_given = true;
        } else if (a == "--seed") {
            value(v);
            int64_t s = 0;
            if (!engine::num::ParseInt64(v, s)) {
                std::fprintf(stderr, "mole: bad --seed '%s'\n", v.c_str());
                return 2;
            }
            opt.seed = static_cast<uint64_t>(s);
            seed_given = true;
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "mole: unknown option '%s'\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }

    if (headless && !screenshot.empty()) {
        std::fputs("mole: --screenshot needs the window (leave out --headless)\n", stderr);
        return 2;
    }
#ifndef MOLE_HAVE_SDL
    if (!headless) {
        std::fprintf(stderr,
                     "mole: this build has no window (SDL2 or libpng were missing when it was built).\n%s",
                     kHeadlessHint);
        return 1;
    }
#endif

    // The simulated ads and the local cloud folder need no network: reachable
    // unless asked otherwise.
    engine::Application::SetInternetReachable(!offline);
    engine::Log::SetEchoLevel(quiet ? engine::LogLevel::Warning : engine::LogLevel::Info);
    if (!script_path.empty()) {
        // A regular file of bounded size: not a directory, a device or a pipe.
        constexpr size_t kMaxScriptBytes = 16u << 20;
        std::string text, why = "no such file";
        if (engine::files::Read(script_path, text, &why, kMaxScriptBytes) != engine::files::ReadStatus::Ok) {
            std::fprintf(stderr, "mole: cannot read script '%s': %s\n", script_path.c_str(), why.c_str());
            return 2;
        }
        std::string err;
        if (!engine::headless::ParseScript(text, runner.script, err)) {
            std::fprintf(stderr, "mole: %s\n", err.c_str());
            return 2;
        }
    }
    runner.world_to_screen = [](engine::Vec2 w, engine::Vec2& s) { return WorldPlaneToScreen(w.x, w.y, s.x, s.y); };
    std::string err;
#ifdef MOLE_HAVE_SDL
    if (!headless) {
        // A person's game differs from run to run unless a seed is asked for.
        if (!seed_given && script_path.empty()) opt.seed = static_cast<uint64_t>(engine::Clock::HostLocalNow());
        engine::sdl::WindowOptions wo;
        wo.width = win_w;
        wo.height = win_h;
        wo.screenshot = screenshot;
        wo.frames = frames_given ? runner.frames : (screenshot.empty() ? -1 : 30);
        wo.fixed_dt = dt_given || !script_path.empty() ? runner.dt : 0.0f;
        wo.script = runner.script;
        wo.unpaced = unpaced;
        wo.soft_painter = soft_painter;
        wo.frame_stats = frame_stats;
        wo.world_to_screen = runner.world_to_screen;
        if (trace) wo.each_frame = TraceInput;
        wo.on_pause = PauseGame;
        std::string why = engine::sdl::NoDisplayReason();
        engine::sdl::Window window;
        if (!why.empty() || !window.Open(wo, why)) {
            std::fprintf(stderr, "mole: %s\n%s", why.c_str(), kHeadlessHint);
            return 1;
        }
        if (!BootGame(opt, err)) {
            std::fprintf(stderr, "mole: %s\n", err.c_str());
            return 1;
        }
        int64_t frames = window.Run();
        const bool saved = SaveGame();
        auto summary = GameSummary(frames);
        ShutdownGame();
        window.Close();
        if (!window.screenshotError().empty()) {
            std::fprintf(stderr, "mole: %s\n", window.screenshotError().c_str());
            return 1;
        }
        if (frames_given) std::printf("%s\n", DumpSummary(summary).c_str());
        return ExitStatus(saved);
    }
#else
    (void)seed_given;
#endif
    if (win_w > 0) engine::Input::SetScreenSize(win_w, win_h);
    if (!BootGame(opt, err)) {
        std::fprintf(stderr, "mole: %s\n", err.c_str());
        return 1;
    }
    if (trace) engine::World::SetDrawHook(TraceInput);
    int64_t frames = runner.Run();
    const bool saved = SaveGame();
    auto summary = GameSummary(frames);
    ShutdownGame();
    std::printf("%s\n", DumpSummary(summary).c_str());
    return ExitStatus(saved);
}
