// The mole executable: parses flags, picks the backend, runs the frame loop.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Game.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/headless/Headless.h"

namespace {
void Usage(FILE* out) {
    std::fputs(
        "usage: mole [--headless] [options]\n"
        "  --headless           run without a window and print a JSON summary on exit\n"
        "  --data-dir DIR       where the save file lives (default $XDG_DATA_HOME/mole)\n"
        "  --frames N           frames to run (headless; default 1)\n"
        "  --dt SECONDS         frame time (headless; default 1/70)\n"
        "  --seed S             random seed (default 1)\n"
        "  --clock ISO          start of the virtual clock, e.g. 2026-12-26T09:00:00\n"
        "  --lang xx            system language, e.g. de, ja, zh_TW\n"
        "  --script FILE        lines 'FRAME COMMAND ARGS': tap X Y, tapw X Y, press X Y,\n"
        "                       release X Y, back, advance SECONDS, quit\n"
        "  --content-dir DIR    content folder (default: the source tree's content/)\n"
        "  --quiet              echo only warnings and errors of the log\n",
        out);
}
}  // namespace

int main(int argc, char** argv) {
    GameOptions opt;
    bool headless = false;
    bool quiet = false;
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
        else if (a == "--clock") value(opt.clock);
        else if (a == "--lang") value(opt.lang);
        else if (a == "--script") value(script_path);
        else if (a == "--frames") {
            value(v);
            if (!engine::num::ParseInt64(v, runner.frames) || runner.frames < 0) {
                std::fprintf(stderr, "mole: bad --frames '%s'\n", v.c_str());
                return 2;
            }
        } else if (a == "--dt") {
            value(v);
            if (!engine::num::ParseFloat(v, runner.dt) || !(runner.dt >= 0.0f) || runner.dt > 10.0f) {
                std::fprintf(stderr, "mole: bad --dt '%s'\n", v.c_str());
                return 2;
            }
        } else if (a == "--seed") {
            value(v);
            int64_t s = 0;
            if (!engine::num::ParseInt64(v, s)) {
                std::fprintf(stderr, "mole: bad --seed '%s'\n", v.c_str());
                return 2;
            }
            opt.seed = static_cast<uint64_t>(s);
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "mole: unknown option '%s'\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }

    if (!headless) {
        std::fputs(
            "mole: this build has no window yet. Run the game headless:\n"
            "  mole --headless --frames 600 --data-dir /tmp/mole\n",
            stderr);
        return 1;
    }

    engine::Log::SetEchoLevel(quiet ? engine::LogLevel::Warning : engine::LogLevel::Info);
    if (!script_path.empty()) {
        auto text = engine::files::ReadAll(script_path);
        if (!text) {
            std::fprintf(stderr, "mole: cannot read script '%s'\n", script_path.c_str());
            return 2;
        }
        std::string err;
        if (!engine::headless::ParseScript(*text, runner.script, err)) {
            std::fprintf(stderr, "mole: %s\n", err.c_str());
            return 2;
        }
    }
    runner.world_to_screen = [](engine::Vec2 w, engine::Vec2& s) { return WorldPlaneToScreen(w.x, w.y, s.x, s.y); };
    std::string err;
    if (!BootGame(opt, err)) {
        std::fprintf(stderr, "mole: %s\n", err.c_str());
        return 1;
    }
    int64_t frames = runner.Run();
    auto summary = GameSummary(frames);
    ShutdownGame();
    std::printf("%s\n", summary.dump(2).c_str());
    return 0;
}
