// One frame with the map screen open over most of the town explored: the
// game step, and the window's painting of it at a phone size.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "bench/BenchGame.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "engine/Components.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "ui/UI.h"
#include "ui/UIMap.h"
#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Painter.h"
#endif

namespace {
// Null means that the benchmark has already been marked as skipped, so callers just return. The
// map still belongs to the UI: the pointer must not be used after EndBenchGame.
UIMap* OpenExploredMap(benchmark::State& state, const char* tag) {
    if (!BootBenchGame(state, tag)) return nullptr;
    Data* d = DataHolder::Get();
    UIMap* map = UI::instance && UI::instance->ui_map ? UI::instance->ui_map.get() : nullptr;
    if (!d || !map) {
        state.SkipWithError("no map screen");
        return nullptr;
    }
    d->SetAchieved(Data::Key::GetMap);
    auto& rows = d->areas[d->current_area].map_data;
    // Leaves about one cell in 23 unexplored, scattered and the same on every run: at x = 2, y = 3
    // the sum is 14 + 9 = 23, so that cell stays open.
    for (int y = 0; y < UIMap::Rows; ++y)
        for (int x = 0; x < UIMap::Columns; ++x) rows[y].completed[x] = (x * 7 + y * 3) % 23 != 0;
    map->Show();
    // Runs the first frame after Show here, outside the timed loops.
    engine::World::Frame(1.0f / 70.0f);
    return map;
}
}  // namespace

static void BM_MapFrame(benchmark::State& state) {
    UIMap* map = OpenExploredMap(state, "mole_bench_map_frame");
    if (!map) return;
    for (auto _ : state) engine::World::Frame(1.0f / 70.0f);
    // Read before EndBenchGame, which tears down the UI that holds the map.
    state.counters["masks"] = map->MaskCount();
    EndBenchGame("mole_bench_map_frame");
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

// The opening's reveal: every mask made again and the figure.
static void BM_MapReveal(benchmark::State& state) {
    UIMap* map = OpenExploredMap(state, "mole_bench_map_reveal");
    if (!map) return;
    // Times the reveal together with the frame after it; BM_MapFrame gives the cost of a frame
    // alone.
    for (auto _ : state) {
        map->Reveal();
        engine::World::Frame(1.0f / 70.0f);
    }
    EndBenchGame("mole_bench_map_reveal");
}
BENCHMARK(BM_MapReveal)->Unit(benchmark::kMillisecond);

#ifdef MOLE_HAVE_SDL
static void BM_PaintMapScreen(benchmark::State& state) {
    UIMap* map = OpenExploredMap(state, "mole_bench_map_paint");
    if (!map) return;
    engine::sdl::Painter painter;
    engine::sdl::Canvas canvas;
    // Painter and canvas are set up once, outside the timing, so the loop measures only the game
    // step and the painting.
    if (!StartPainter(state, painter, canvas, 540, 960)) return;
    for (auto _ : state) {
        engine::World::Frame(1.0f / 70.0f);
        painter.Paint(canvas);
        // Keeps the compiler from dropping the painting because nothing reads the pixels.
        benchmark::DoNotOptimize(canvas.px.data());
    }
    EndBenchGame("mole_bench_map_paint");
}
BENCHMARK(BM_PaintMapScreen)->Unit(benchmark::kMillisecond);
#endif
