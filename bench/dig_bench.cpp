// One frame of the map scene while the mole digs among 100 dug nodes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/Game.h"
#include "bench/BenchGame.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "tests/world_lay.h"
#include "world/Hole.h"
#include "world/Mole.h"
#include "world/Topology.h"

namespace {
void Tap(engine::Vec2 w) {
    float sx = 0, sy = 0;
    WorldPlaneToScreen(w.x, w.y, sx, sy);
    engine::Input::QueuePress({sx, sy});
    for (int i = 0; i < 10; ++i) engine::World::Frame(1.0f / 70.0f);
    engine::Input::QueueRelease({sx, sy});
    engine::World::Frame(1.0f / 70.0f);
}
}  // namespace

static void BM_FrameWhileDigging(benchmark::State& state) {
    // Past the opening, whose message would take the taps.
    if (!BootBenchGame(state, "mole_bench_dig", PastLessons)) return;
    Topology* topo = Topology::Instance();
    Data* data = DataHolder::Get();
    Mole* mole = Manager::instance->mole.get();
    data->SetAchieved(Data::Key::HelpOper);
    // A winding tunnel of 100 dug nodes.
    Hole* prev = nullptr;
    for (int i = 0; i < 100; ++i) {
        float x = -40.0f + static_cast<float>(i % 50);
        float y = -6.0f - 4.0f * static_cast<float>(i / 50);
        prev = LayPassage(topo, data, {x, y}, prev);
    }
    mole->Cleanup(prev->id);
    engine::World::Frame(1.0f / 70.0f);
    engine::Vec2 goal = prev->MPos() + engine::Vec2{3.0f, -3.0f};
    Tap(goal);
    int frames = 0, digging = 0, moving = 0, taps = 0;
    for (auto _ : state) {
        engine::World::Frame(1.0f / 70.0f);
        ++frames;
        digging += mole->state == Mole::State::Digging;
        moving += mole->state == Mole::State::Move;
        // A new goal in fresh soil whenever the mole stops digging, off the clock.
        if (mole->state != Mole::State::Digging) {
            state.PauseTiming();
            // One way for a while, then back the other: mostly fresh soil.
            const float side = (++taps / 40) % 2 ? -3.0f : 3.0f;
            goal = mole->transform()->localPosition().xy() + engine::Vec2{side, -2.0f};
            Tap(goal);
            state.ResumeTiming();
        }
    }
    state.counters["moving"] = frames > 0 ? static_cast<double>(moving) / frames : 0.0;
    state.counters["dug_nodes"] = topo->hole_count;
    // The share of timed frames spent digging.
    state.counters["digging"] = frames > 0 ? static_cast<double>(digging) / frames : 0.0;
    EndBenchGame("mole_bench_dig");
}
// A fixed run of frames, so that every build times the same stretch of the game.
BENCHMARK(BM_FrameWhileDigging)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// One check of the tunnel cap over 99 dug nodes (the gathering and the sort; nothing to remove).
static void BM_CapCheck(benchmark::State& state) {
    if (!BootBenchGame(state, "mole_bench_cap")) return;
    Topology* topo = Topology::Instance();
    Data* data = DataHolder::Get();
    Mole* mole = Manager::instance->mole.get();
    Hole* prev = nullptr;
    for (int i = 0; i < 99; ++i)
        prev = LayPassage(topo, data, {-40.0f + static_cast<float>(i % 50), -6.0f - 4.0f * static_cast<float>(i / 50)}, prev);
    mole->Cleanup(prev->id);
    engine::World::Frame(1.0f / 70.0f);
    for (auto _ : state) topo->RemoveHole(false);
    state.counters["dug_nodes"] = topo->hole_count;
    state.counters["candidates"] = static_cast<double>(topo->remove_holes.size() + topo->prior_remove_holes.size());
    EndBenchGame("mole_bench_cap");
}
BENCHMARK(BM_CapCheck)->Unit(benchmark::kMicrosecond);
