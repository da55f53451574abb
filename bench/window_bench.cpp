// A drawn frame of the window (game step, painting and present) on the main
// screens, at a small phone's 450x800 and a large one's 1080x1920, with the
// texture painter beside the software one, in one run. Needs a display that
// fits the window (xvfb-run -s "-screen 0 1080x1920x24") or SDL's offscreen
// video driver; without one the benchmarks are skipped.
// Counters of the texture painter's last frame: damage (the share of the
// screen redrawn), drawn (item draws there), fill (their quads' pixels there,
// in screens), uploads (pictures put into textures, a frame), in_place (drawn on the window's own pixels, kept from the frame
// before, rather than in a texture copied to it).
#ifdef MOLE_HAVE_SDL
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchGame.h"
#include "core/Manager.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/Raster.h"
#include "engine/sdl/TexturePainter.h"
#include "engine/sdl/Window.h"
#include "tests/world_lay.h"
#include "ui/UI.h"
#include "ui/UIItem.h"
#include "ui/UISleeping.h"
#include "world/Hole.h"
#include "world/Mole.h"
#include "world/Topology.h"

namespace {
// The values travel as the first benchmark argument and are cast back in BM_WindowFrame. A new
// screen needs a case in Reach() and an entry in the argument list.
enum Screen { Town, Digging, Status, ItemBook, Map, Sleeping, Basement };
constexpr float kDt = 1.0f / 70.0f;

// Once the draw hook is set, these frames are drawn as well; before that they only advance the
// game.
void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::World::Frame(kDt);
}

// Press and release each get a frame of their own, so the game sees them as two separate steps.
// Returns false, with nothing queued, when the path has no point on the screen.
bool TapPath(const char* path) {
    engine::Vec2 p;
    std::string why;
    if (!engine::ObjectScreenPoint(path, p, why)) return false;
    engine::Input::QueuePress(p);
    Frames(1);
    engine::Input::QueueRelease(p);
    Frames(1);
    return true;
}

// Converts a point of the UI world to screen pixels, the unit the input queue takes. Falls back to
// (0, 0) when there is no root named UICamera.
engine::Vec2 UIPoint(engine::Vec3 world) {
    engine::Object* cam = engine::World::FindRoot("UICamera");
    return cam ? cam->GetComponent<engine::Camera>()->WorldToScreenPoint(world) : engine::Vec2{0, 0};
}

// Taps a point of the map world, holding the press for ten frames before the release.
void TapWorld(engine::Vec2 w) {
    float sx = 0, sy = 0;
    WorldPlaneToScreen(w.x, w.y, sx, sy);
    engine::Input::QueuePress({sx, sy});
    Frames(10);
    engine::Input::QueueRelease({sx, sy});
    Frames(1);
}

// A window of w x h with either painter.
struct BenchWindow {
    // The three SDL handles are owned here and freed in the destructor, which also cleans up after
    // an Open() that failed halfway.
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    SDL_Texture* tex = nullptr;
    engine::sdl::Canvas canvas;
    // Open() creates one of the two painters, and Draw() chooses its path by whether `soft` is
    // set.
    std::unique_ptr<engine::sdl::Painter> soft;
    std::unique_ptr<engine::sdl::TexturePainter> tp;
    int w = 0, h = 0;

    bool Open(benchmark::State& state, int width, int height, bool software) {
        w = width;
        h = height;
        engine::sdl::LimitRasterThreads();  // as the game's window does
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError((std::string("no display: ") + SDL_GetError()).c_str());
            return false;
        }
        win = SDL_CreateWindow("bench", 0, 0, w, h, 0);
        // Asks first for an accelerated renderer that can draw into textures, then takes whatever
        // renderer SDL offers.
        if (win) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (win && !ren) ren = SDL_CreateRenderer(win, -1, 0);
        int ow = 0, oh = 0;
        if (ren) SDL_GetRendererOutputSize(ren, &ow, &oh);
        // The output must match the requested size exactly, or the result would be reported for a
        // size that wasn't painted. Without a renderer both values are still 0, so this check
        // covers that too.
        if (!ren || ow != w || oh != h) {
            state.SkipWithError("no window of that size (a smaller display?)");
            return false;
        }
        std::string err;
        if (software) {
            soft = std::make_unique<engine::sdl::Painter>();
            if (!soft->Init(err)) {
                state.SkipWithError(err.c_str());
                return false;
            }
            canvas.Resize(w, h);
            // Only the software path needs a texture: the canvas is copied into it for each frame.
            tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        } else {
            tp = std::make_unique<engine::sdl::TexturePainter>(ren);
            if (!tp->Init(err)) {
                state.SkipWithError(err.c_str());
                return false;
            }
        }
        return true;
    }
    // What the window does for a drawn frame.
    void Draw() {
        if (soft) {
            soft->Paint(canvas);
            // The pitch is in bytes, four for each ARGB pixel: a canvas 1080 wide has rows of 4320
            // bytes.
            SDL_UpdateTexture(tex, nullptr, canvas.px.data(), canvas.w * 4);
            SDL_RenderClear(ren);
            SDL_RenderCopy(ren, tex, nullptr, nullptr);
        } else {
            tp->Paint(w, h, true);
        }
        SDL_RenderPresent(ren);
        // No event loop runs here, so the events are pumped once per frame to keep the window
        // served.
        SDL_PumpEvents();
    }
    ~BenchWindow() {
        // The hook calls Draw() on this object, so it goes first. The painter and the texture
        // depend on the renderer, and the renderer on the window, hence the order of the rest.
        engine::World::SetDrawHook(nullptr);
        tp.reset();
        if (tex) SDL_DestroyTexture(tex);
        if (ren) SDL_DestroyRenderer(ren);
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Lays linked passages in rows of 50, with the rows 4 units apart: i = 60 lies at (-30, -10).
// Needs at least one node, because the last one is used after the loop. The mole is put there, and
// the tap goes 3 right and 3 down from it.
void LayTunnel(int nodes) {
    Topology* topo = Topology::Instance();
    Data* data = DataHolder::Get();
    Hole* prev = nullptr;
    for (int i = 0; i < nodes; ++i)
        prev = LayPassage(topo, data, {-40.0f + static_cast<float>(i % 50), -6.0f - 4.0f * static_cast<float>(i / 50)}, prev);
    Manager::instance->mole->Cleanup(prev->id);
    Frames(1);
    TapWorld(prev->MPos() + engine::Vec2{3.0f, -3.0f});
}

// Boots the game into `screen`; false with the benchmark skipped when it cannot.
bool Reach(benchmark::State& state, Screen screen) {
    // Prepares the save data for the wanted screen. The map screen gets the left half of the
    // current area marked, so there is something to show.
    auto seed = [screen](Data& d) {
        PastLessons(d);
        if (screen == Status) {
            d.SetAchieved(Data::Key::HelpParameter);
            d.AddAcorn(500);
        }
        if (screen == Map) {
            for (Data::Key k : {Data::Key::GetMap, Data::Key::HelpDailyBonus}) d.SetAchieved(k);
            const auto a = static_cast<Data::Area::Type>(d.current_area);
            for (int y = 0; y < Data::MapHashY; ++y)
                for (int x = 0; x < Data::MapHashX / 2; ++x) d.SetMap(a, x, y, true);
        }
        if (screen == Sleeping) d.SetAchieved(Data::Key::FirstSleep);
    };
    if (!BootBenchGame(state, "mole_bench_window", seed)) return false;
    Frames(30);
    bool ok = true;
    switch (screen) {
        case Town:
            break;
        case Digging:
            LayTunnel(99);
            break;
        case Status:
            ok = TapPath("UI/L_bottom/b_status");
            Frames(80);
            break;
        case ItemBook:
            UI::instance->ui_item->Show();
            Frames(30);
            // Presses at y = -4 and drags up in four steps to y = -2. There is no release: the
            // finger stays down, and Keep() goes on from the same height.
            engine::Input::QueuePress(UIPoint({0.5f, -4.0f, 0}));
            Frames(1);
            for (int i = 1; i <= 4; ++i) {
                engine::Input::QueueMove(UIPoint({0.5f, -4.0f + 0.5f * static_cast<float>(i), 0}));
                Frames(1);
            }
            ok = UI::instance->ui_item->IsOpen();
            break;
        case Map:
            ok = TapPath("UI/L_bottom/b_map");
            Frames(60);
            break;
        case Sleeping:
            DataHolder::Get()->DelStomach(100);
            // Waits for the sleeping screen for at most 900 frames, about 13 seconds of game time,
            // so a screen that never comes can't hang the run.
            for (int i = 0; i < 900 && UISleeping::instance && UISleeping::instance->state != UISleeping::State::Show; ++i)
                Frames(1);
            ok = UISleeping::instance && UISleeping::instance->state == UISleeping::State::Show;
            break;
        case Basement:
            Manager::instance->mole->Cleanup(20008);
            Frames(30);
            break;
    }
    if (!ok) state.SkipWithError("the screen did not open");
    return ok;
}

// Per frame: the mole keeps digging, the finger keeps dragging the book.
void Keep(benchmark::State& state, Screen screen, int64_t frame) {
    if (screen == Digging) {
        Mole* mole = Manager::instance->mole.get();
        // Gives a new target when the mole has stopped, and in any case on frames 599, 1199 and so
        // on. The side changes every 600 frames: left first, then right.
        if (mole->state != Mole::State::Digging || frame % 600 == 599) {
            // The tap runs eleven frames of its own, which must not count towards the measured
            // one.
            state.PauseTiming();
            const float side = (frame / 600) % 2 ? 3.0f : -3.0f;
            TapWorld(mole->transform()->localPosition().xy() + engine::Vec2{side, -2.0f});
            state.ResumeTiming();
        }
    } else if (screen == ItemBook) {
        // Frames 0 to 19 move the finger from -2.0 down to -2.38, frames 20 to 39 from -2.0 up to
        // -1.62, and then it repeats. The finger never rests for long, so the book keeps
        // scrolling.
        const float y = -2.0f + ((frame / 20) % 2 ? 0.02f : -0.02f) * static_cast<float>(frame % 20);
        engine::Input::QueueMove(UIPoint({0.5f, y, 0}));
    }
}
}  // namespace

// Arguments: the screen, 1 for 1080x1920 (else 450x800), 1 for the software painter.
static void BM_WindowFrame(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    const bool big = state.range(1) != 0, software = state.range(2) != 0;
    const int w = big ? 1080 : 450, h = big ? 1920 : 800;
    {
        // The inner scope destroys the window, and with it the draw hook, before the game is reset
        // at the end.
        BenchWindow win;
        if (!win.Open(state, w, h, software)) return;
        // Has to come before Reach(), whose taps are given in pixels of this size.
        engine::Input::SetScreenSize(w, h);
        if (!Reach(state, screen)) {
            ResetGameForTests();
            return;
        }
        // Set only after Reach(), so booting and opening the screen are not drawn. The three
        // frames after it take the first paint out of the measurement.
        engine::World::SetDrawHook([&] { win.Draw(); });
        Frames(3);
        int64_t frame = 0, digging = 0, uploads = 0;
        for (auto _ : state) {
            Keep(state, screen, frame++);
            engine::World::Frame(kDt);
            // Uploads are summed over the timed frames and averaged below, while the other painter
            // counters show the last frame alone.
            if (win.tp) uploads += win.tp->stats().uploads;
            if (screen == Digging) digging += Manager::instance->mole->state == Mole::State::Digging;
        }
        if (screen == Digging) state.counters["digging"] = frame > 0 ? static_cast<double>(digging) / frame : 0.0;
        if (win.tp) {
            state.counters["items"] = win.tp->stats().items;
            state.counters["skipped"] = win.tp->stats().skipped;
            state.counters["blurs"] = win.tp->stats().blurs;
            state.counters["masks"] = win.tp->stats().masks;
            state.counters["runs"] = win.tp->stats().runs;
            state.counters["fill"] = win.tp->stats().fill;
            state.counters["damage"] = win.tp->stats().damage;
            state.counters["drawn"] = win.tp->stats().drawn;
            state.counters["in_place"] = win.tp->stats().inPlace;
            state.counters["uploads"] = uploads / static_cast<double>(std::max<int64_t>(1, frame));
        }
        // Rate and invert together give seconds per frame times 7000, the share of a 1/70 s frame
        // in percent. A frame of 5 ms gives 0.005 * 7000 = 35.
        state.counters["budget%"] = benchmark::Counter(static_cast<double>(state.iterations()) / 7000.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    ResetGameForTests();
}
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"screen", "big", "soft"})
    ->ArgsProduct({{Town, Digging, Status, ItemBook, Map, Sleeping, Basement}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
#endif
