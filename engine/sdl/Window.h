#pragma once
// The desktop backend: a resizable portrait window, the mouse as the single
// touch, Escape as the back key and F1 held as the menu key, audio out, frames
// paced to the target frame rate. The game steps every frame; the window is
// drawn only when what it shows changed, and not at all while it is hidden
// or minimised.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/headless/Headless.h"

namespace engine::sdl {

struct WindowOptions {
    int width = 0, height = 0;  // window size in screen points; 0: fits the display
    int64_t frames = -1;        // stop after this many frames; -1: until closed
    std::string screenshot;     // PNG of the window written after the last frame
    float fixed_dt = 0;         // > 0: every frame advances by this much (reproducible runs)
    bool unpaced = false;       // draw frames as fast as they come, not at the target rate
    bool soft_painter = false;  // draw in software on a canvas (the old way), not with textures
    bool frame_stats = false;   // print frame timings to the log's error stream at the end
    // Lines of a headless script; pointer and back commands arrive as mouse
    // and key events of the window, as a person's would.
    std::vector<headless::ScriptCommand> script;
    std::function<bool(Vec2 world, Vec2& screen)> world_to_screen;  // for tapw
    std::function<void()> each_frame;  // called in the draw step, before drawing
    std::function<void()> on_pause;    // the window lost focus or was minimised
    std::string title = "Mole";
};

// Why no window can open here; empty when a display seems to be there.
std::string NoDisplayReason();

// Before the first renderer is made: Mesa's software rasteriser (where there
// is no GPU) runs at most this many threads, unless LP_NUM_THREADS says
// otherwise. Its default, a thread per CPU, costs more in waking them all
// every frame than the game's small redraws gain from them.
inline constexpr int kRasterThreads = 8;
void LimitRasterThreads();

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window (and the audio, when there is a device) and sets the
    // screen size the game reads. False with a message when it cannot.
    bool Open(const WindowOptions& options, std::string& error);
    // Runs frames until the window is closed, the app quits, the script says
    // quit or the frame count is reached; returns the number of frames run.
    int64_t Run();
    // Empty when the screenshot (if one was asked for) was written.
    const std::string& screenshotError() const;
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
