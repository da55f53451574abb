// One frame of the map scene, headless.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Game.h"
#include "engine/Log.h"
#include "engine/World.h"

static void BM_MapSceneFrame(benchmark::State& state) {
    ResetGameForTests();
    engine::Log::SetEcho(false);
    auto dir = std::filesystem::temp_directory_path() / "mole_bench_frame";
    std::filesystem::create_directories(dir);
    GameOptions opt;
    opt.data_dir = dir.string();
    opt.clock = "2026-12-26T09:00:00";
    std::string err;
    if (!BootGame(opt, err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
    for (auto _ : state) engine::World::Frame(1.0f / 70.0f);
    ResetGameForTests();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MapSceneFrame);
