// The mole executable: parses flags, picks the backend, runs the frame loop.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Game.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/headless/Headless.h"
#include "services/PlayGamesLocal.h"
#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Window.h"
#endif

namespace {
// What the flags ask for.
struct Options {
    // Filled by the flags' set functions. main changes the seed in it once more before a window
    // run without --seed or --script.
    GameOptions game;
    engine::headless::Runner runner;  // the frames, the frame time and the script
    std::string script_path;
    std::string screenshot;
    // Zero means that no size was asked for; ParseSize accepts nothing below 100, so a given size
    // is never mistaken for it.
    int win_w = 0, win_h = 0;
    bool headless = false, quiet = false, trace = false, offline = false, help = false;
    bool unpaced = false, soft_painter = false, frame_stats = false;  // the window's
    // Tell a typed value from a default: --frames 1 and no --frames may leave the same number in
    // the runner, but the window treats them differently.
    bool frames_given = false, dt_given = false, seed_given = false;
};

// Splits at the first 'x': "450x800" gives 450 and 800. w and h are written only when both halves
// have passed, so a bad value leaves them unchanged.
bool ParseSize(const std::string& v, int& w, int& h) {
    auto x = v.find('x');
    if (x == std::string::npos) return false;
    int64_t a = 0, b = 0;
    if (!engine::num::ParseInt64(v.substr(0, x), a) || !engine::num::ParseInt64(v.substr(x + 1), b)) return false;
    // Both limits are inclusive, and they keep the casts to int below within range.
    if (a < 100 || b < 100 || a > 8192 || b > 8192) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// One flag: its name, the name of its value in the usage (null for a switch),
// its help (more lines after '\n'; null keeps it out of the usage), what it
// sets (false for a bad value) and what a bad value's message adds.
struct Flag {
    // Compared whole with the argument, so "--seed=5" is an unknown option.
    const char* name;
    // Also decides the parsing: when it is not null, ParseFlags takes the next argument as the
    // value.
    const char* value;
    const char* help;
    // A plain function pointer, so the lambdas in the table cannot capture and must reach their
    // target through `o` or a static function, as --cloud-dir does.
    bool (*set)(Options& o, const std::string& v);
    // Printed straight after the quoted value, so it starts with its own space: bad --window '9x9'
    // (want WxH, e.g. 450x800).
    const char* want = "";
};

// Serves both the parser and the usage text, which lists the rows in this order. A new flag needs
// only a row here. Where a flag is repeated, its set function runs again and the last value
// stands.
const Flag kFlags[] = {
    {"--headless", nullptr, "run without a window and print a JSON summary on exit",
     [](Options& o, const std::string&) { o.headless = true; return true; }},
    {"--data-dir", "DIR", "where the save file lives (default $XDG_DATA_HOME/mole)",
     [](Options& o, const std::string& v) { o.game.data_dir = v; return true; }},
    {"--frames", "N",
     "frames to run (headless default 1; the window runs until\n"
     "closed, and prints the summary when N is given)",
     [](Options& o, const std::string& v) {
         // Zero is accepted. The number is parsed straight into the runner; that is harmless for a
         // negative one, since a false result ends the program.
         if (!engine::num::ParseInt64(v, o.runner.frames) || o.runner.frames < 0) return false;
         o.frames_given = true;
         return true;
     }},
    {"--dt", "SECONDS",
     "frame time (default 1/70; the window uses the real frame\n"
     "time unless --dt or --script is given)",
     [](Options& o, const std::string& v) {
         float& dt = o.runner.dt;
         // Written as !(dt >= 0) because that also turns away NaN, which a test for dt < 0 would
         // let through.
         if (!engine::num::ParseFloat(v, dt) || !(dt >= 0.0f) || dt > 10.0f) return false;
         o.dt_given = true;
         return true;
     }},
    {"--seed", "S", "random seed (headless and scripted runs default to 1)",
     [](Options& o, const std::string& v) {
         int64_t s = 0;
         if (!engine::num::ParseInt64(v, s)) return false;
         // Negative seeds are accepted and wrap: -1 becomes 18446744073709551615.
         o.game.seed = static_cast<uint64_t>(s);
         o.seed_given = true;
         return true;
     }},
    {"--clock", "ISO", "start of the virtual clock, e.g. 2026-12-26T09:00:00",
     [](Options& o, const std::string& v) { o.game.clock = v; return true; }},
    {"--lang", "xx", "system language, e.g. de, ja, zh_TW",
     [](Options& o, const std::string& v) { o.game.lang = v; return true; }},
    {"--script", "FILE",
     "lines 'FRAME COMMAND ARGS': tap X Y, tapw X Y, tapo PATH,\n"
     "press X Y, move X Y, release X Y, back, advance SECONDS,\n"
     "shot FILE, quit",
     [](Options& o, const std::string& v) { o.script_path = v; return true; }},
    {"--content-dir", "DIR", "content folder (default: the source tree's content/)",
     [](Options& o, const std::string& v) { o.game.content_dir = v; return true; }},
    {"--cloud-dir", "DIR", "folder of the local saved-games cloud (default DATA/cloud)",
     [](Options&, const std::string& v) { PlayGamesLocal::SetCloudDir(v); return true; }},
    {"--offline", nullptr, "report no internet reachability (no videos, no cloud)",
     [](Options& o, const std::string&) { o.offline = true; return true; }},
    {"--window", "WxH",
     "window size in screen points (default: fits the display);\n"
     "headless, the screen size the game reads (default 750x1334)",
     [](Options& o, const std::string& v) { return ParseSize(v, o.win_w, o.win_h); }, " (want WxH, e.g. 450x800)"},
    {"--unpaced", nullptr,
     "the window draws frames as fast as it can instead of at\n"
     "the game's frame rate (scripted runs in tests)",
     [](Options& o, const std::string&) { o.unpaced = true; return true; }},
    {"--painter", "NAME",
     "how the window draws: textures (default, through SDL's\n"
     "renderer) or soft (the software painter, for comparison)",
     [](Options& o, const std::string& v) {
         if (v != "soft" && v != "textures") return false;
         o.soft_painter = v == "soft";
         return true;
     },
     " (textures or soft)"},
    {"--frame-stats", nullptr, "print the window's frame timings at the end",
     [](Options& o, const std::string&) { o.frame_stats = true; return true; }},
    {"--screenshot", "FILE",
     "write a PNG of the window after the last frame (--frames,\n"
     "default 30) and exit",
     [](Options& o, const std::string& v) { o.screenshot = v; return true; }},
    {"--trace-input", nullptr, "print the pointer and keys the game sees, each frame",
     [](Options& o, const std::string&) { o.trace = true; return true; }},
    {"--quiet", nullptr, "echo only warnings and errors of the log",
     [](Options& o, const std::string&) { o.quiet = true; return true; }},
    {"--help", nullptr, nullptr, [](Options& o, const std::string&) { o.help = true; return true; }},
    {"-h", nullptr, nullptr, [](Options& o, const std::string&) { o.help = true; return true; }},
};

// A usage line: the flag at the left, its help from column 23 on.
void UsageRow(std::string& text, std::string left, const char* help) {
    constexpr size_t kHelpColumn = 23;
    left.insert(0, "  ");
    // Only pads, never cuts: "--seed S" with its indent is 10 characters and gets 13 spaces, but a
    // left part of 23 or more would run straight into its help.
    if (left.size() < kHelpColumn) left.resize(kHelpColumn, ' ');
    text += left;
    // `help` must not be null here; Usage leaves out such rows before calling.
    for (const char* p = help; *p; ++p) {
        text += *p;
        if (*p == '\n') text.append(kHelpColumn, ' ');
    }
    text += '\n';
}

// The caller picks the stream: stdout when help was asked for, stderr after an unknown option.
void Usage(FILE* out) {
    std::string text = "usage: mole [--headless] [options]\n";
    UsageRow(text, "(no --headless)",
             "open the window: the mouse is the finger, Escape is back,\n"
             "F1 held is the menu key");
    for (const Flag& f : kFlags)
        if (f.help) UsageRow(text, f.value ? std::string(f.name) + " " + f.value : f.name, f.help);
    std::fputs(text.c_str(), out);
}

// Reads the flags into `o`, left to right: -1 to go on, else the exit status.
int ParseFlags(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const Flag* flag =
            std::find_if(std::begin(kFlags), std::end(kFlags), [&](const Flag& f) { return a == f.name; });
        // Every mistake in the flags ends with status 2; a run that fails later ends with 1.
        if (flag == std::end(kFlags)) {
            std::fprintf(stderr, "mole: unknown option '%s'\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        std::string v;
        if (flag->value) {
            // The next argument is taken whatever it looks like: in "--data-dir --quiet" the
            // directory is "--quiet".
            if (i + 1 >= argc) {
                std::fprintf(stderr, "mole: %s needs a value\n", a.c_str());
                return 2;
            }
            v = argv[++i];
        }
        if (!flag->set(o, v)) {
            std::fprintf(stderr, "mole: bad %s '%s'%s\n", flag->name, v.c_str(), flag->want);
            return 2;
        }
        // Tested after each flag, so help ends the parsing at once: "--help --bogus" prints the
        // usage and returns 0, while "--bogus --help" fails with 2.
        if (o.help) {
            Usage(stdout);
            return 0;
        }
    }
    return -1;
}

// What the game reads from the input each frame, the same line for either backend.
void TraceInput() {
    using engine::Input;
    // These statics hold what the last call saw, so the screen, move and menu lines appear only on
    // a change.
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
    // A press hides the move of its frame, since its line already gives the position. The release
    // is tested separately, so a press and a release within one frame both appear.
    if (Input::pointerDown()) std::fprintf(stderr, "input: frame %lld press %g %g\n", f, p.x, p.y);
    else if (Input::pointerHeld() && !(p == at)) std::fprintf(stderr, "input: frame %lld move %g %g\n", f, p.x, p.y);
    if (Input::pointerUp()) std::fprintf(stderr, "input: frame %lld release %g %g\n", f, p.x, p.y);
    // Updated every frame, held or not, so a move is measured against the frame before it and not
    // against the last line printed.
    at = p;
    if (Input::backKeyUp()) std::fprintf(stderr, "input: frame %lld back\n", f);
    if (Input::menuKeyHeld() != menu) {
        menu = Input::menuKeyHeld();
        std::fprintf(stderr, "input: frame %lld menu %s\n", f, menu ? "held" : "up");
    }
}

// Stored texts may hold any bytes: those that are not UTF-8 are replaced.
std::string DumpSummary(const nlohmann::json& summary) {
    // With the library's default handler, dump throws on invalid UTF-8 and the summary would be
    // lost.
    return summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Printed right after a message in both places where the window cannot be had. It ends its own
// last line, so the formats that use it add no newline.
const char* kHeadlessHint =
    "  To play, start mole from a desktop session.\n"
    "  To run without a window:  mole --headless --frames 600 --data-dir /tmp/mole\n"
    "  To use a virtual display: xvfb-run -a -s '-screen 0 1024x1400x24' mole\n";

// The run's exit status once the summary is out: 1 when the boot, the
// content or the last save failed.
int ExitStatus(bool saved) {
    // Only the first failure found is printed, with the boot before the content. A failed save
    // adds no message here because SaveGame has already logged it.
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
    Options o;
    // Zero is a real exit status (help was printed), so the test is >= 0 and only -1 goes on.
    if (int rc = ParseFlags(argc, argv, o); rc >= 0) return rc;
    // A reference, so the seed chosen below for a window run reaches BootGame.
    GameOptions& opt = o.game;
    engine::headless::Runner& runner = o.runner;
    const bool headless = o.headless, trace = o.trace;
    const std::string& screenshot = o.screenshot;
    const std::string& script_path = o.script_path;
    const int win_w = o.win_w, win_h = o.win_h;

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
    engine::Application::SetInternetReachable(!o.offline);
    // Set before the boot, so that --quiet already holds for what the boot logs.
    engine::Log::SetEchoLevel(o.quiet ? engine::LogLevel::Warning : engine::LogLevel::Info);
    if (!script_path.empty()) {
        // A regular file of bounded size: not a directory, a device or a pipe.
        constexpr size_t kMaxScriptBytes = 16u << 20;
        // The script is read and parsed before a window opens or the data directory is locked, so
        // a bad script ends the run with the save untouched. The limit of 16u << 20 is 16777216
        // bytes.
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
    // Handed over as a function, so the runner and the window need not know the game. It returns
    // false until the map scene is up.
    runner.world_to_screen = [](engine::Vec2 w, engine::Vec2& s) { return WorldPlaneToScreen(w.x, w.y, s.x, s.y); };
    std::string err;
#ifdef MOLE_HAVE_SDL
    if (!headless) {
        // A person's game differs from run to run unless a seed is asked for.
        if (!o.seed_given && script_path.empty()) opt.seed = static_cast<uint64_t>(engine::Clock::HostLocalNow());
        engine::sdl::WindowOptions wo;
        wo.width = win_w;
        wo.height = win_h;
        wo.screenshot = screenshot;
        // --frames wins if given; otherwise a screenshot run stops after 30 frames, and -1 lets
        // the window run until it is closed.
        wo.frames = o.frames_given ? runner.frames : (screenshot.empty() ? -1 : 30);
        // Zero stands for the real frame time. A script without --dt gets the runner's default
        // step, so its frames do not depend on the machine's speed.
        wo.fixed_dt = o.dt_given || !script_path.empty() ? runner.dt : 0.0f;
        wo.script = runner.script;
        wo.unpaced = o.unpaced;
        wo.soft_painter = o.soft_painter;
        wo.frame_stats = o.frame_stats;
        wo.world_to_screen = runner.world_to_screen;
        if (trace) wo.each_frame = TraceInput;
        wo.on_pause = PauseGame;
        std::string why = engine::sdl::NoDisplayReason();
        engine::sdl::Window window;
        // Open is not tried when there is already a reason against it. If Open itself fails, `why`
        // carries its message.
        if (!why.empty() || !window.Open(wo, why)) {
            std::fprintf(stderr, "mole: %s\n%s", why.c_str(), kHeadlessHint);
            return 1;
        }
        // Booted only after the window has opened: without a display the data directory is neither
        // locked nor read.
        if (!BootGame(opt, err)) {
            std::fprintf(stderr, "mole: %s\n", err.c_str());
            return 1;
        }
        int64_t frames = window.Run();
        // Keep this order: the save logs its errors before the summary counts them, and the
        // summary needs the world that ShutdownGame takes down.
        const bool saved = SaveGame();
        auto summary = GameSummary(frames);
        ShutdownGame();
        window.Close();
        // A failed screenshot ends the run with 1 before the summary is printed, even if --frames
        // was given.
        if (!window.screenshotError().empty()) {
            std::fprintf(stderr, "mole: %s\n", window.screenshotError().c_str());
            return 1;
        }
        if (o.frames_given) std::printf("%s\n", DumpSummary(summary).c_str());
        return ExitStatus(saved);
    }
#endif
    // Set before the boot, so the first scene already sees the asked size. win_h needs no test of
    // its own, since ParseSize sets both or neither.
    if (win_w > 0) engine::Input::SetScreenSize(win_w, win_h);
    if (!BootGame(opt, err)) {
        std::fprintf(stderr, "mole: %s\n", err.c_str());
        return 1;
    }
    // The headless counterpart of the window's each_frame, so both backends write the same trace
    // lines.
    if (trace) engine::World::SetDrawHook(TraceInput);
    int64_t frames = runner.Run();
    const bool saved = SaveGame();
    auto summary = GameSummary(frames);
    ShutdownGame();
    // Unlike the window, a headless run prints its summary whether or not --frames was given, and
    // before ExitStatus can report a failure.
    std::printf("%s\n", DumpSummary(summary).c_str());
    return ExitStatus(saved);
}
