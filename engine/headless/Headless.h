#pragma once
// Headless backend: frame stepping with an injected delta, scripted input and
// the virtual clock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine::headless {

struct ScriptCommand {
    int64_t frame = 0;
    std::string name;               // tap, tapw, press, release, back, advance, quit
    std::vector<std::string> args;
    int line = 0;
};

// Lines "FRAME COMMAND ARGS"; blank lines and lines starting with '#' are skipped.
// False with a message naming the line on the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

class Runner {
public:
    float dt = 1.0f / 70.0f;
    int64_t frames = 1;
    std::vector<ScriptCommand> script;
    // Converts a point of the tunnel world's plane to screen pixels; false when
    // it cannot (no map scene yet).
    std::function<bool(Vec2 world, Vec2& screen)> world_to_screen;

    // Runs the frames; stops early on `quit` or when the app asks to quit.
    // Returns the number of frames run.
    int64_t Run();
    // Applies the commands of one frame (before the frame runs).
    void Apply(int64_t frame);

    int unsupported = 0;

private:
    size_t next_ = 0;
    bool quit_ = false;
};

}  // namespace engine::headless
