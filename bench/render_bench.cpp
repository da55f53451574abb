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
    std::string err;
    if (!painter.Init(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    engine::sdl::Canvas canvas;
    canvas.Resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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
