// Route search on the town of map_0 with 1000 dug nodes: the heap selection
// against the linear selection, on the same graph and the same requests.
// The data directory is MOLE_BENCH_DIR, else /tmp.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/Game.h"
#include "core/DataHolder.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "world/Topology.h"

namespace {

// One booted game shared by the route benchmarks. The constructor boots and digs once, so this
// cost stays outside the timed loops; the destructor resets the game first and only then removes
// its directory.
struct Town {
    std::string dir;
    // Stays null when the boot fails or there is no Topology; Run() checks it before use.
    Topology* t = nullptr;
    std::vector<std::pair<int, int>> requests;
    std::vector<std::pair<int, int>> whole;  // unreachable starts

    Town() {
        const char* base = std::getenv("MOLE_BENCH_DIR");
        // The process id gives each running process its own directory, and a leftover under the
        // same name is cleared before the boot.
        dir = std::string(base ? base : "/tmp") + "/mole_route_bench_" + std::to_string(::getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Log::SetEcho(false);
        GameOptions opt;
        opt.data_dir = dir;
        opt.clock = "2026-12-26T09:00:00";
        opt.lang = "en";
        std::string err;
        if (!BootGame(opt, err)) return;
        for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
        t = Topology::Instance();
        if (t) Dig();
    }
    ~Town() {
        ResetGameForTests();
        std::filesystem::remove_all(dir);
    }

    // Ten tunnels of 100 nodes, each from a ground node down through the soil,
    // with side branches joining its neighbour tunnel and marked junctions.
    void Dig() {
        // A fixed seed gives the same tunnel shapes, and so the same graph, on each run.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> wiggle(-0.4f, 0.4f);
        auto& table = t->area_data->nodes;
        std::vector<int> grounds;
        for (auto& [id, u] : t->grounds) grounds.push_back(id);
        int id = 0;
        std::vector<std::vector<int>> tunnels;
        for (int k = 0; k < 10; ++k) {
            // Spreads the ten tops evenly over the ground nodes and needs at least one of them.
            // With 50 ground nodes, k = 3 gives index 3 * 50 / 10 = 15.
            int top = grounds[static_cast<size_t>(k) * grounds.size() / 10];
            engine::Vec2 p = table[top].pos;
            std::vector<int> tunnel;
            int prev = top;
            // The id runs on across tunnels, so tunnel k holds the ids 100k to 100k + 99.
            for (int n = 0; n < 100; ++n, ++id) {
                // Each node lies one unit below the last and drifts sideways by at most 0.4.
                p = {p.x + wiggle(rng), p.y - 1.0f};
                Data::NodeData& r = table[id];
                r = Data::NodeData{};
                r.id = id;
                r.type = static_cast<int>(Node::Type::Passage);
                r.pos = p;
                // Nodes 0, 25, 50 and 75 of a tunnel are marked, which makes 40 in all.
                r.branch = n % 25 == 0 ? Data::Branch::Original : Data::Branch::None;
                r.cardinal_node = -1;
                // The link is written on both records, because each node keeps its own edge list.
                r.edges.push_back(prev);
                table[prev].edges.push_back(id);
                tunnel.push_back(id);
                prev = id;
            }
            tunnels.push_back(tunnel);
        }
        // Joins the bottom ends of neighbouring tunnels, for example 99 with 199, so a search can
        // cross from one tunnel to the next without going up.
        for (size_t k = 1; k < tunnels.size(); ++k) {
            int a = tunnels[k - 1].back(), b = tunnels[k].back();
            table[a].edges.push_back(b);
            table[b].edges.push_back(a);
        }
        // Units are made only after all the tunnel edges are written, so SetNodeUnit sees complete
        // records.
        for (int n = 0; n < id; ++n) {
            auto unit = t->SetNodeUnit(&table[n], nullptr);
            t->nodes.Add(n, unit);
            t->holes.Add(n, unit);
        }
        // A node no way leads to: a search toward it from anywhere walks the
        // whole graph reachable from its end.
        Data::NodeData& lone = table[1000];
        lone = Data::NodeData{};
        lone.id = 1000;
        lone.pos = {0.0f, -150.0f};
        auto lone_unit = t->SetNodeUnit(&lone, nullptr);
        t->nodes.Add(1000, lone_unit);
        // The multiplier and offset scatter the ends over the town. With 100 ground nodes, k = 2
        // gives (106 + 5) % 100 = 11.
        for (int k = 0; k < 10; ++k) whole.push_back({1000, grounds[(static_cast<size_t>(k) * 53 + 5) % grounds.size()]});
        // From the deep ends of the tunnels to ground nodes across the town.
        for (int k = 0; k < 10; ++k)
            requests.push_back({tunnels[static_cast<size_t>(k)].back(), grounds[(static_cast<size_t>(k) * 37 + 11) % grounds.size()]});
    }
};

Town& GetTown() {
    static Town town;
    return town;
}

// Times one search per iteration, SetRoute when `heap` is true and SetRouteLinear otherwise, on
// the reachable or the unreachable list.
void Run(benchmark::State& state, bool heap, bool unreachable = false) {
    Town& town = GetTown();
    if (!town.t) {
        state.SkipWithError("the town did not boot");
        return;
    }
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto& list = unreachable ? town.whole : town.requests;
        // Cycles through the ten pairs from the first, so both searches meet the same sequence.
        auto [s, e] = list[i++ % list.size()];
        auto r = heap ? town.t->SetRoute(s, e) : town.t->SetRouteLinear(s, e);
        found += !r->nodes.empty();
        benchmark::DoNotOptimize(r);
    }
    state.counters["nodes"] = static_cast<double>(town.t->nodes.size());
    // Averaged over the iterations: 1 means each search returned a route, 0 that none did.
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_RouteHeap(benchmark::State& state) { Run(state, true); }
void BM_RouteLinear(benchmark::State& state) { Run(state, false); }
void BM_RouteHeapUnreachable(benchmark::State& state) { Run(state, true, true); }
void BM_RouteLinearUnreachable(benchmark::State& state) { Run(state, false, true); }

}  // namespace

BENCHMARK(BM_RouteHeap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteHeapUnreachable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteLinearUnreachable)->Unit(benchmark::kMillisecond);
