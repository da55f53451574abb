/*
 * Turns a text script into commands and plays them against the frame loop without a window.
 * ParseScript checks names, argument counts and number ranges up front, then sorts by frame.
 * Runner::Run calls Apply before each World::Frame, so input queued for a frame is there when that
 * frame samples it. Apply walks the script with a cursor, next_, and therefore depends on the
 * sorted order and on the checks made while parsing.
 */
#include "engine/headless/Headless.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Render.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine::headless {

namespace {
// Bounds of script numbers: a clock jump of a few years either way, points
// well beyond any screen or the tunnel world.
constexpr double kMaxAdvanceSeconds = 5.0 * 366.0 * 86400.0;
constexpr float kMaxCoordinate = 100000.0f;

// An unknown name gives false just like a wrong count, which is why the caller has one message for
// both.
bool ArgCount(const std::string& name, size_t n) {
    if (name == "tap" || name == "tapw" || name == "press" || name == "release" || name == "move") return n == 2;
    if (name == "advance" || TakesText(name)) return n == 1;
    if (name == "back" || name == "quit") return n == 0;
    return false;
}
}  // namespace

// Commands are appended to out as they are read, so after a failure it holds those from the lines
// before the bad one, not yet sorted.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::vector<std::string> words;
        std::string w;
        while (ls >> w) words.push_back(w);
        if (words.empty() || words[0][0] == '#') continue;
        ScriptCommand c;
        c.line = no;
        if (!num::ParseInt64(words[0], c.frame) || c.frame < 0) {
            error = "script line " + std::to_string(no) + ": bad frame number '" + words[0] + "'";
            return false;
        }
        if (words.size() < 2) {
            error = "script line " + std::to_string(no) + ": missing command";
            return false;
        }
        c.name = words[1];
        c.args.assign(words.begin() + 2, words.end());
        if (!ArgCount(c.name, c.args.size())) {
            error = "script line " + std::to_string(no) + ": unknown command or wrong arguments: '" + c.name + "'";
            return false;
        }
        for (auto& a : c.args) {
            if (TakesText(c.name)) break;
            float f;
            if (!num::ParseFloat(a, f) || !std::isfinite(f)) {
                error = "script line " + std::to_string(no) + ": bad number '" + a + "'";
                return false;
            }
            const bool advance = c.name == "advance";
            const double limit = advance ? kMaxAdvanceSeconds : kMaxCoordinate;
            // The limit itself is allowed: a coordinate of 100000 passes and 100001 is refused.
            // For advance the limit is 5 * 366 * 86400 = 158112000 seconds, and negative values
            // are held to the same size.
            if (std::fabs(static_cast<double>(f)) > limit) {
                error = "script line " + std::to_string(no) + ": " + a + " is out of range (at most " +
                        (advance ? std::string("5 years of seconds") : std::to_string(static_cast<int>(limit))) +
                        " either way)";
                return false;
            }
        }
        out.push_back(std::move(c));
    }
    // Stable, so commands of the same frame keep their order in the script; a press written before
    // its release must also be queued before it.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return true;
}

bool TakesText(const std::string& name) { return name == "tapo" || name == "shot"; }

// The path is looked up when the command is applied, not when it is parsed, because the object may
// come into being only as the script runs.
bool TapoPoint(const ScriptCommand& c, Vec2& screen) {
    std::string why;
    if (ObjectScreenPoint(c.args[0], screen, why)) return true;
    Log::Error("script line " + std::to_string(c.line) + ": tapo: " + why);
    return false;
}

void Runner::Apply(int64_t frame) {
    // Takes every command that is due, including any from earlier frames not yet applied, and
    // moves the cursor past it so that it runs once. A quit does not end this loop: later commands
    // of the same frame are still applied.
    while (next_ < script.size() && script[next_].frame <= frame) {
        const ScriptCommand& c = script[next_++];
        auto f = [&](size_t i) {
            float v = 0;
            num::ParseFloat(c.args[i], v);
            return v;
        };
        if (c.name == "press") Input::QueuePress({f(0), f(1)});
        else if (c.name == "release") Input::QueueRelease({f(0), f(1)});
        else if (c.name == "move") Input::QueueMove({f(0), f(1)});
        else if (c.name == "tap") {
            Input::QueuePress({f(0), f(1)});
            Input::QueueRelease({f(0), f(1)});
        } else if (c.name == "tapw") {
            Vec2 screen;
            if (world_to_screen && world_to_screen({f(0), f(1)}, screen)) {
                Input::QueuePress(screen);
                Input::QueueRelease(screen);
            } else {
                ++unsupported;
                Log::Warning("script line " + std::to_string(c.line) + ": tapw not yet supported here");
            }
        } else if (c.name == "tapo") {
            Vec2 screen;
            if (TapoPoint(c, screen)) {
                Input::QueuePress(screen);
                Input::QueueRelease(screen);
            } else {
                ++script_errors;
            }
        } else if (c.name == "shot") {
            Log::Info("script line " + std::to_string(c.line) + ": shot " + c.args[0] + ": no picture in a headless run");
        } else if (c.name == "back") Input::QueueBack();
        else if (c.name == "advance") Clock::Advance(f(0));
        else if (c.name == "quit") quit_ = true;
    }
}

// The count depends on where the stop comes from. A script quit at frame 3 stops before that frame
// runs and gives 3, for frames 0 to 2. If the application asks to quit during frame 3, that frame
// has run, so f is raised first and the result is 4.
int64_t Runner::Run() {
    int64_t f = 0;
    for (; f < frames && !quit_; ++f) {
        Apply(f);
        if (quit_) break;
        World::Frame(dt);
        if (Application::quitRequested()) {
            ++f;
            break;
        }
    }
    return f;
}

}  // namespace engine::headless
