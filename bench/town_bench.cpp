// The town's movers: the per-frame work of the two cars, the train and every
// pedestrian, and the whole map-scene frame with them, headless.
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "engine/World.h"
#include "town/Car.h"
#include "town/Human.h"
#include "town/Train.h"
#include "world/Topology.h"

namespace {
bool BootTown(benchmark::State& state, const char* tag) {
    if (!BootBenchGame(state, tag)) return false;
    if (Data* d = DataHolder::Get()) d->SetAchieved(Data::Key::GetOpeningAcorn);
    for (int i = 0; i < 70 * 60; ++i) engine::World::Frame(1.0f / 70.0f);  // everyone is out and about
    return true;
}
}  // namespace

static void BM_TownStep(benchmark::State& state) {
    if (!BootTown(state, "mole_bench_town")) return;
    Topology* t = Topology::Instance();
    for (auto _ : state) {
        for (auto& c : t->cars)
            if (c) c->_Update();
        if (t->train) t->train->_Update();
        for (auto& h : t->humans)
            if (h) h->_Update();
    }
    state.counters["pedestrians"] = static_cast<double>(t->humans.size());
    EndBenchGame("mole_bench_town");
}
BENCHMARK(BM_TownStep)->Unit(benchmark::kMicrosecond);

static void BM_MapSceneFrameWithTown(benchmark::State& state) {
    if (!BootTown(state, "mole_bench_town_frame")) return;
    for (auto _ : state) engine::World::Frame(1.0f / 70.0f);
    EndBenchGame("mole_bench_town_frame");
}
BENCHMARK(BM_MapSceneFrameWithTown)->Unit(benchmark::kMicrosecond);
