// One frame of the map scene, headless.
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"
#include "engine/World.h"

static void BM_MapSceneFrame(benchmark::State& state) {
    if (!BootBenchGame(state, "mole_bench_frame")) return;
    for (auto _ : state) engine::World::Frame(1.0f / 70.0f);
    EndBenchGame("mole_bench_frame");
}
BENCHMARK(BM_MapSceneFrame);
