// Drawing the map scene: the draw list, and the window's painter at phone,
// laptop and HiDPI sizes, sharp and blurred.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Game.h"
#include "bench/BenchGame.h"
#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Painter.h"
#endif


static void BM_DrawList(benchmark::State& state) {
    if (!BootBenchGame(state, "mole_bench_drawlist")) return;
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(list);
        benchmark::DoNotOptimize(list.items.data());
    }
    ResetGameForTests();
}
BENCHMARK(BM_DrawList);

#ifdef MOLE_HAVE_SDL
// Arguments: canvas width, height, blur on.
static void BM_PaintMapScene(benchmark::State& state) {
    if (!BootBenchGame(state, "mole_bench_paint")) return;
    engine::sdl::Painter painter;
    engine::sdl::Canvas canvas;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (!StartPainter(state, painter, canvas, w, h)) return;
    if (engine::Camera* cam = engine::Camera::main()) cam->blur = state.range(2) != 0;
    for (auto _ : state) {
        painter.Paint(canvas);
        benchmark::DoNotOptimize(canvas.px.data());
    }
    state.SetItemsProcessed(state.iterations() * canvas.w * canvas.h);
    ResetGameForTests();
}
BENCHMARK(BM_PaintMapScene)
    ->Args({375, 667, 0})
    ->Args({540, 960, 0})
    ->Args({750, 1334, 0})
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 1})
    ->Unit(benchmark::kMillisecond);
#endif

#ifdef MOLE_HAVE_SDL
#include "core/Manager.h"
#include "world/Mole.h"

// A 1080x1920 window frame with the mole at places of the drawn town: the
// start, the forest, the road, the store, the station, the basement, the car
// park, a cave, the subway platform and the escalator.
static void BM_PaintTownPlace(benchmark::State& state) {
    static const int places[] = {10082, 10120, 10163, 10209, 10290, 20008, 21023, 20059, 20663, 20370};
    if (!BootBenchGame(state, "mole_bench_place")) return;
    Mole* mole = Manager::instance ? Manager::instance->mole.get() : nullptr;
    if (!mole) {
        state.SkipWithError("no mole");
        return;
    }
    mole->Cleanup(places[state.range(0)]);
    for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
    engine::sdl::Painter painter;
    engine::sdl::Canvas canvas;
    if (!StartPainter(state, painter, canvas, 1080, 1920)) return;
    for (auto _ : state) {
        painter.Paint(canvas);
        benchmark::DoNotOptimize(canvas.px.data());
    }
    ResetGameForTests();
}
BENCHMARK(BM_PaintTownPlace)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);
#endif
