/*
 * Opens an SDL window, runs the game loop in it and carries input, drawing and sound between SDL
 * and the engine. Run plays one frame at a time: script commands become SDL events, the event
 * queue is emptied into Input, and World::Frame steps the game. Drawing comes back through a hook
 * set on World, which paints, writes screenshots, presents and hands the current voices to the
 * mixer. One of two painters is in use: the texture painter draws with the renderer, the software
 * one fills a canvas that is copied through a texture. Sound is mixed in SDL's own callback, so
 * the mixer has to outlive the audio device.
 */
#include "engine/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/sdl/Mixer.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/Png.h"
#include "engine/sdl/Raster.h"
#include "engine/sdl/TexturePainter.h"

namespace engine::sdl {

namespace {
constexpr int kRefW = 750, kRefH = 1334;  // the portrait shape the game is laid out for
constexpr float kMaxDelta = 1.0f / 3.0f;  // a stalled frame does not jump the game further

// SDL calls this from its audio thread with a length in bytes. A stereo frame is two floats, 8
// bytes, so a buffer of 8192 bytes asks the mixer for 1024 frames.
void AudioCallback(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<Mixer*>(user);
    mixer->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)), 2);
}
}  // namespace

// Judges by the environment alone, before SDL is started. A chosen SDL_VIDEODRIVER ends the check,
// since some drivers need no display; a variable set to nothing counts as unset. An empty result
// means no reason was found, not that a window will open.
std::string NoDisplayReason() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return {};
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wl && *wl)) return {};
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// Owns the SDL handles, the painters and the state kept from frame to frame. The raw handles are
// released by Close, which copes with an Open that stopped halfway because each handle starts out
// null or zero.
struct Window::Impl {
    WindowOptions opt;
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    // Made for the software painter alone; with the texture painter it stays null.
    SDL_Texture* tex = nullptr;
    // Zero means no device, and then there is no mixer either once Open is done.
    SDL_AudioDeviceID audio = 0;
    std::unique_ptr<Mixer> mixer;
    std::vector<Voice> voices;
    std::unique_ptr<Painter> painter;      // the software painter, on `canvas`
    std::unique_ptr<TexturePainter> tp;   // else this one, straight to the window
    Canvas canvas;                        // sized to the output in either case
    bool exposed = true;                  // the window must be drawn again
    // Frame timings for --frame-stats: game steps, draws, seconds in each.
    int64_t steps = 0, draws = 0;
    double step_s = 0, draw_s = 0;
    double redrawn = 0, filled = 0;  // the texture painter's share of the screen redrawn and covered by quads
    // Set by Run just before World::Frame. DrawFrame takes the time from here to its own start as
    // the game's step, so the name marks the start of the step rather than of the drawing.
    double draw_start = 0;
    int ww = 0, wh = 0;            // window size in points
    float scale = 1.0f;            // output pixels per point
    bool held = false;             // mouse button 1 is down
    Vec2 last{};                   // last pointer position, screen pixels
    bool closed = false, quit = false;
    int64_t frame = 0;
    // The first script command not yet carried out; it only moves forward.
    size_t next_cmd = 0;
    std::string shot_error;
    // Tells a finished screenshot from one whose frame was never reached, which Run reports as an
    // error.
    bool shot_written = false;
    std::vector<std::pair<std::string, int>> script_shots;  // `shot FILE` of this frame, with its line
    bool sdl_started = false;

    bool Open(std::string& error);
    void UpdateSize();
    void DrawFrame();
    void Handle(const SDL_Event& e);
    void Apply(int64_t f);
    void ReadBack(std::vector<uint32_t>& px);
    void WriteScriptShots();
    void PushMouse(Uint32 type, Vec2 screen);
    void PushKey(SDL_Keycode key);
    Vec2 ToScreen(int x, int y) const { return {static_cast<float>(x) * scale, static_cast<float>(y) * scale}; }
    // Script taps go through the event queue in whole points; their exact
    // screen points wait here, in push order, so that a tap lands where a
    // headless run puts it.
    std::deque<Vec2> script_points;
    // Marks the mouse events made by PushMouse in their `which` field, so that EventPoint can tell
    // them from a real mouse's.
    static constexpr Uint32 kScriptMouse = 0x5C41F7u;
    // Takes one waiting point for each script event, so it must be called exactly once per mouse
    // event, in the order they were pushed. A real mouse's event leaves the queue alone.
    Vec2 EventPoint(Uint32 which, int x, int y) {
        if (which != kScriptMouse || script_points.empty()) return ToScreen(x, y);
        Vec2 p = script_points.front();
        script_points.pop_front();
        return p;
    }
    void Close();
};

// The final 0 keeps a value the user has already set. It has to run before the renderer is
// created, as a driver reads the variable when it starts.
void LimitRasterThreads() {
    // Mesa takes the number as it stands, more threads than CPUs too.
    if (SDL_GetCPUCount() > kRasterThreads) setenv("LP_NUM_THREADS", std::to_string(kRasterThreads).c_str(), 0);
}

// On failure this returns at once and leaves what it has made so far; Window::Open then calls
// Close. A missing sound device is not a failure, and the game plays silent.
bool Window::Impl::Open(std::string& error) {
    LimitRasterThreads();
    // The click that brings the window to the front also reaches the game as a press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    sdl_started = true;
    // Without a given size, the window takes the reference shape at up to nine tenths of the
    // usable height. On 1280 x 800 the height is 720 and the width 720 * 750 / 1334 = 404 in whole
    // numbers. If that is too wide for the screen, the width is set first and the height follows
    // from it. The least size, 150 x 267, has nearly the same shape.
    int w = opt.width, h = opt.height;
    if (w <= 0 || h <= 0) {
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        h = std::min(kRefH, static_cast<int>(usable.h * 0.9));
        w = h * kRefW / kRefH;
        if (w > usable.w * 0.95) {
            w = static_cast<int>(usable.w * 0.95);
            h = w * kRefH / kRefW;
        }
        w = std::max(w, 150);
        h = std::max(h, 267);
    }
    win = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(win, 100, 100);
    // Tries the most capable renderer first: accelerated with render targets, then accelerated
    // without asking for them, then SDL's software one.
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    // Exactly one of `painter` and `tp` is made here, and later code picks its path by testing
    // `tp`.
    if (opt.soft_painter) {
        painter = std::make_unique<Painter>();
        if (!painter->Init(error)) return false;
    } else {
        tp = std::make_unique<TexturePainter>(ren);
        if (!tp->Init(error)) return false;
    }
    // Must follow the painter's creation: it makes the streaming texture when `tp` is null and
    // gives Input its first screen size.
    UpdateSize();

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = Audio::SampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = AudioCallback;
        mixer = std::make_unique<Mixer>(Audio::SampleRate);
        want.userdata = mixer.get();
        // The device may come back at another rate than the one asked for. It opens paused, which
        // leaves time to match the mixer to it.
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (audio) {
            if (have.freq != Audio::SampleRate) {
                // The callback only starts once unpaused, so the mixer can still be swapped.
                SDL_CloseAudioDevice(audio);
                // The new mixer works at the device's own rate. The old device is closed first,
                // since its callback data points to the mixer being replaced; the second open then
                // allows no change of rate.
                mixer = std::make_unique<Mixer>(have.freq);
                want.freq = have.freq;
                want.userdata = mixer.get();
                audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            }
        }
        if (audio) SDL_PauseAudioDevice(audio, 0);
        else Log::Warning(std::string("audio: no output device (") + SDL_GetError() + "); playing silent");
    } else {
        Log::Warning(std::string("audio: ") + SDL_GetError() + "; playing silent");
    }
    // With no device nothing would call the mixer, so it goes, and DrawFrame skips the voices.
    if (!audio) mixer.reset();

    Application::SetOpenLinksInBrowser(true);
    // The hook holds a plain pointer to this object, so Close takes it off before anything is torn
    // down.
    World::SetDrawHook([this] { DrawFrame(); });
    return true;
}

// Brings the sizes in line with the window: `ww` and `wh` in points, the canvas in output pixels.
// On a display with two pixels per point, a window 404 points wide gives a canvas 808 wide and a
// scale of 2.
void Window::Impl::UpdateSize() {
    int pw = 0, ph = 0;
    SDL_GetWindowSize(win, &ww, &wh);
    if (SDL_GetRendererOutputSize(ren, &pw, &ph) != 0 || pw <= 0 || ph <= 0) {
        pw = ww;
        ph = wh;
    }
    scale = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    exposed = true;
    if (tp) tp->Forget();  // the window's buffers may be new
    // An unchanged size needs no new canvas or texture, but the window has still been marked for
    // redrawing above. The test of `tex` lets a texture that could not be made be tried again.
    if (canvas.w == pw && canvas.h == ph && (tex || tp)) return;
    // The texture painter needs just the numbers, so the canvas gets no pixels here.
    if (tp) {
        canvas.w = pw;
        canvas.h = ph;
    } else {
        canvas.Resize(pw, ph);
        if (tex) SDL_DestroyTexture(tex);
        tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    }
    Input::SetScreenSize(pw, ph);
}

// Runs inside World::Frame by way of the draw hook. The order matters: paint, read back for
// screenshots, then present, because the renderer's picture is not to be relied on after
// presenting.
void Window::Impl::DrawFrame() {
    if (opt.each_frame) opt.each_frame();
    const double t0 = static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    step_s += t0 - draw_start;
    ++steps;
    // Frames count from 0, so with a limit of 10 the screenshot is taken in frame 9.
    const bool final_shot = !opt.screenshot.empty() && opt.frames >= 0 && frame + 1 == opt.frames;
    const bool shots = final_shot || !script_shots.empty();
    // Nothing is drawn where nobody can see it.
    const Uint32 flags = SDL_GetWindowFlags(win);
    const bool unseen = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    bool drew = false;
    // A screenshot is painted even while the window is hidden or minimised.
    if (!unseen || shots) {
        if (tp) {
            // False means that nothing was drawn, and then nothing is presented and `exposed`
            // keeps its value.
            drew = tp->Paint(canvas.w, canvas.h, exposed || shots);
        } else {
            painter->Paint(canvas);
            if (tex) {
                SDL_UpdateTexture(tex, nullptr, canvas.px.data(), canvas.w * 4);
                SDL_RenderClear(ren);
                SDL_RenderCopy(ren, tex, nullptr, nullptr);
            }
            drew = true;
        }
    }
    if (final_shot) {
        std::vector<uint32_t> px;
        ReadBack(px);
        shot_written = WritePng(opt.screenshot, canvas.w, canvas.h, px, shot_error);
    }
    WriteScriptShots();
    if (drew) {
        SDL_RenderPresent(ren);
        exposed = false;
        ++draws;
        if (tp) {
            redrawn += tp->stats().damage;
            filled += tp->stats().fill;
        }
        draw_s += static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()) - t0;
    }
    // Done for undrawn frames too, so that sound follows the game while the window is hidden.
    if (mixer) {
        Audio::Voices(voices);
        mixer->Sync(voices);
    }
}

// What the window shows; the canvas itself if the renderer cannot read back.
void Window::Impl::ReadBack(std::vector<uint32_t>& px) {
    // The canvas stands in only if it holds as many pixels as the picture; with the texture
    // painter it was given none here, and the zeros remain.
    px.assign(static_cast<size_t>(canvas.w) * canvas.h, 0);
    if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), canvas.w * 4) != 0 &&
        canvas.px.size() == px.size())
        px = canvas.px;
}

// One read back serves all the shots queued for this frame, and a file that cannot be written does
// not stop the next.
void Window::Impl::WriteScriptShots() {
    if (script_shots.empty()) return;
    std::vector<uint32_t> px;
    ReadBack(px);
    for (const auto& [file, line] : script_shots) {
        std::string err;
        if (WritePng(file, canvas.w, canvas.h, px, err)) Log::Info("script line " + std::to_string(line) + ": shot " + file);
        else Log::Error("script line " + std::to_string(line) + ": shot " + file + ": " + err);
    }
    script_shots.clear();
}

// Treats the left button as a single finger: a second press while held is ignored, and so are
// moves and releases while it is not held.
void Window::Impl::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                UpdateSize();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                exposed = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                       e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                // The button may be let go where this window does not hear of it, so the press is
                // ended here at its last known point. One departure can bring several of these
                // events; clearing `held` keeps the release to one, while on_pause is called for
                // each.
                if (held) Input::QueueRelease(last);
                held = false;
                Input::SetMenuHeld(false);
                // Like a phone app sent to the background: the game may not come back.
                if (opt.on_pause) opt.on_pause();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        {
            // Taken before the tests below, so that an ignored script event still uses up its
            // point and the following ones keep theirs. Moves and releases do the same.
            const Vec2 p = EventPoint(e.button.which, e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT && !held) {
                held = true;
                last = p;
                Input::QueuePress(last);
            }
            break;
        }
        case SDL_MOUSEMOTION:
        {
            const Vec2 p = EventPoint(e.motion.which, e.motion.x, e.motion.y);
            if (held) {
                last = p;
                Input::QueueMove(last);
            }
            break;
        }
        case SDL_MOUSEBUTTONUP:
        {
            const Vec2 p = EventPoint(e.button.which, e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT && held) {
                held = false;
                last = p;
                Input::QueueRelease(last);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_MENU) Input::SetMenuHeld(true);
            break;
        case SDL_KEYUP:
            // Back acts when the key is let go, so a key held down and repeating counts once.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::QueueBack();
            else if (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_MENU) Input::SetMenuHeld(false);
            break;
        default:
            break;
    }
}

// Takes screen pixels, while SDL's events carry whole points. At a scale of 2, pixel 301 becomes
// point 151, which would come back as pixel 302; the exact 301 waits in `script_points` instead.
void Window::Impl::PushMouse(Uint32 type, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    int x = static_cast<int>(std::lround(screen.x / scale)), y = static_cast<int>(std::lround(screen.y / scale));
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = kScriptMouse;
        e.motion.windowID = SDL_GetWindowID(win);
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = kScriptMouse;
        e.button.windowID = SDL_GetWindowID(win);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    // A point is kept only for an event that was really queued; one for a dropped event would
    // shift every later tap.
    if (SDL_PushEvent(&e) == 1) script_points.push_back(screen);
}

void Window::Impl::PushKey(SDL_Keycode key) {
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(win);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
}

// Carries out the commands due by frame `f`. It stops at the first one that lies ahead, so the
// script must be in order of frames.
void Window::Impl::Apply(int64_t f) {
    while (next_cmd < opt.script.size() && opt.script[next_cmd].frame <= f) {
        const auto& c = opt.script[next_cmd++];
        auto arg = [&](size_t i) {
            float v = 0;
            num::ParseFloat(c.args[i], v);
            return v;
        };
        if (c.name == "tap" || c.name == "tapw") {
            Vec2 p{arg(0), arg(1)};
            // The callback turns the world point into a screen point in place. Without one, or
            // when it declines, the tap is left out with a warning.
            if (c.name == "tapw" && !(opt.world_to_screen && opt.world_to_screen(p, p))) {
                Log::Warning("script line " + std::to_string(c.line) + ": tapw not yet supported here");
                continue;
            }
            // Both events are handled in the same frame, before the game steps, so a tap is a
            // press and a release within one step.
            PushMouse(SDL_MOUSEBUTTONDOWN, p);
            PushMouse(SDL_MOUSEBUTTONUP, p);
        } else if (c.name == "tapo") {
            Vec2 p;
            if (!headless::TapoPoint(c, p)) continue;
            PushMouse(SDL_MOUSEBUTTONDOWN, p);
            PushMouse(SDL_MOUSEBUTTONUP, p);
        } else if (c.name == "shot") {
            // Just noted here; the file is written in DrawFrame, once this frame has been painted.
            script_shots.emplace_back(c.args[0], c.line);
        } else if (c.name == "press") {
            PushMouse(SDL_MOUSEBUTTONDOWN, {arg(0), arg(1)});
        } else if (c.name == "release") {
            PushMouse(SDL_MOUSEBUTTONUP, {arg(0), arg(1)});
        } else if (c.name == "move") {
            PushMouse(SDL_MOUSEMOTION, {arg(0), arg(1)});
        } else if (c.name == "back") {
            PushKey(SDLK_ESCAPE);
        } else if (c.name == "advance") {
            Clock::Advance(arg(0));
        } else if (c.name == "quit") {
            // Commands due after it in this call are still applied, but Run then stops before the
            // frame is played.
            quit = true;
        }
    }
}

// Takes things down in the reverse order of need: the hook, then the audio device before the mixer
// its callback uses, then textures before their renderer and the renderer before its window. Each
// handle is cleared as it goes, so a second call, such as the destructor's, does nothing harmful.
void Window::Impl::Close() {
    World::SetDrawHook(nullptr);
    if (audio) SDL_CloseAudioDevice(audio);
    audio = 0;
    mixer.reset();
    if (tex) SDL_DestroyTexture(tex);
    tex = nullptr;
    tp.reset();
    if (ren) SDL_DestroyRenderer(ren);
    ren = nullptr;
    if (win) SDL_DestroyWindow(win);
    win = nullptr;
    painter.reset();
    if (sdl_started) SDL_Quit();
    sdl_started = false;
}

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options, std::string& error) {
    impl_->opt = options;
    if (!impl_->Open(error)) {
        impl_->Close();
        return false;
    }
    return true;
}

// Returns the number of frames stepped. A negative limit runs until the window is closed, the
// script quits or the game asks to end.
int64_t Window::Run() {
    Impl& s = *impl_;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq); };
    double start = now(), deadline = start;
    const double begin = start;
    int64_t f = 0;
    while (!(s.opt.frames >= 0 && f >= s.opt.frames)) {
        // Comes before the polling, so that events pushed by the script reach the game in their
        // own frame.
        s.Apply(f);
        if (s.quit) break;
        SDL_Event e;
        while (SDL_PollEvent(&e)) s.Handle(e);
        if (s.closed) break;
        int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        double period = 1.0 / fps;
        double t = now();
        // A fixed step, if given, wins over the clock. Otherwise the first frame, with none before
        // it to measure from, counts as one period, and a stall of 2 s is passed on as a third of
        // a second.
        float dt = s.opt.fixed_dt > 0 ? s.opt.fixed_dt
                                      : static_cast<float>(std::clamp(f == 0 ? period : t - start, 0.0, 1.0 * kMaxDelta));
        start = t;
        s.frame = f;
        s.draw_start = now();
        World::Frame(dt);
        ++f;
        if (Application::quitRequested()) break;
        // Pace to the target by deadlines, so the rate holds on average even
        // though a sleep wakes up to a millisecond off.
        deadline = std::max(deadline + period, now() - period);
        // The deadline trails the clock by at most one period, so after a long stall the loop does
        // not race through all the frames it missed. The wait is cut to whole milliseconds: at 60
        // frames a second, 16.7 ms left means a sleep of 16.
        double left = deadline - now();
        if (!s.opt.unpaced && left >= 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
    // Step time is averaged over the frames stepped and draw time over those drawn, as the two
    // counts differ when frames are skipped. `drawn` is at least 1 to keep the divisions valid.
    if (s.opt.frame_stats && s.steps > 0) {
        const double wall = now() - begin;
        const double drawn = s.draws > 0 ? static_cast<double>(s.draws) : 1.0;
        std::fprintf(stderr,
                     "frames: %lld stepped, %lld drawn in %.2f s (%.1f a second); step %.3f ms, draw %.3f ms a frame "
                     "drawn",
                     static_cast<long long>(s.steps), static_cast<long long>(s.draws), wall,
                     wall > 0 ? static_cast<double>(s.steps) / wall : 0.0, 1000.0 * s.step_s / static_cast<double>(s.steps),
                     1000.0 * s.draw_s / drawn);
        if (s.tp)
            std::fprintf(stderr, "; %.0f %% of the screen redrawn and %.0f %% covered by quads a frame drawn",
                         100.0 * s.redrawn / drawn, 100.0 * s.filled / drawn);
        std::fprintf(stderr, "\n");
    }
    // A failed write has left its own message, which is kept; this one is for a game that ended
    // before the frame came.
    if (!s.opt.screenshot.empty() && !s.shot_written && s.shot_error.empty())
        s.shot_error = "the game ended after " + std::to_string(f) + " frames, before the screenshot at frame " +
                       std::to_string(s.opt.frames);
    return f;
}

const std::string& Window::screenshotError() const { return impl_->shot_error; }

void Window::Close() {
    if (impl_) impl_->Close();
}

}  // namespace engine::sdl
