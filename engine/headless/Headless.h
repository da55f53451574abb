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
    std::string name;               // tap, tapw, tapo, press, release, back, advance, shot, quit
    std::vector<std::string> args;
    int line = 0;
};

// Lines "FRAME COMMAND ARGS"; blank lines and lines starting with '#' are skipped.
// `tapo PATH` and `shot FILE` take one word of text; the others take numbers.
// False with a message naming the line on the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
// Commands whose argument is text (a scene path, a file name), not a number.
bool TakesText(const std::string& name);
// `tapo PATH`: the screen point of the centre of the object at PATH, through
// the camera that draws it; false after logging a script error naming it.
bool TapoPoint(const ScriptCommand& c, Vec2& screen);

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
    int script_errors = 0;  // commands that named something that is not there

private:
    size_t next_ = 0;
    bool quit_ = false;
};

}  // namespace engine::headless
