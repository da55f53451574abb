// Load and flush of a full-size save store (every key a long-played game
// writes), each against reading or writing the same bytes with no parsing
// and no ciphers. The data directory is MOLE_BENCH_DIR, else /tmp.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/AES.h"
#include "core/Data.h"
#include "core/PlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"

using Nimbrel::PlayerPrefs;
using P = Data::Prefix;

namespace {

// Shared by Fill() and BM_LoadAndReadAll, so that the reads cover the same keys as the writes.
constexpr int Nodes = 100, Rows = 35, Columns = 145, Items = 137, Hindrances = 23;

// Save store on disk, filled once for all the benchmarks here. `bytes` is a copy of the flushed
// file: the raw write uses it as its payload, and its size is the basis of the throughput figures.
struct Store {
    std::string dir;
    std::string file;
    std::string bytes;

    Store() {
        const char* base = std::getenv("MOLE_BENCH_DIR");
        // An empty variable counts as unset. mkdtemp replaces the six X in place, so the template
        // has to be a writable string.
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/mole_bench_XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        engine::Log::SetEcho(false);
        // The path is set before Unload(), so that what was held from another directory is dropped
        // and Fill() works on the new one.
        engine::Application::SetPersistentDataPath(dir);
        PlayerPrefs::Unload();
        Fill();
        // The flush has to succeed before the file is read back, since the result of ReadAll is
        // dereferenced without a check.
        if (!PlayerPrefs::Flush()) std::abort();
        file = PlayerPrefs::FileName();
        bytes = *engine::files::ReadAll(file);
    }
    ~Store() {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Every entry a long game holds, through the key layer as the game writes it.
    static void Fill() {
        Data::SetInt(P::LANG, 1);
        Data::SetFloat(P::BGM, 0.8f);
        Data::SetFloat(P::SE, 0.65f);
        Data::SetInt(P::MOLE_SOUNDS, 2);
        Data::SetInt(P::REVIEW, 1);
        for (P p : {P::ABILITY_NAIL, P::ABILITY_SPEED, P::ABILITY_POWER, P::ABILITY_SMELL,
                    P::ABILITY_ACORN}) {
            Data::SetInt(p, 29);
        }
        Data::SetInt(P::CURRENT_AREA, 0);
        for (P p : {P::CURRENT_NODE, P::PREV_NODE, P::NEXT_NODE, P::AFTER_NEXT_NODE,
                    P::AFTER_NEXT_NEXT_NODE, P::BEFORE_PREV_NODE}) {
            Data::SetInt(p, 1234);
        }
        Data::SetInt(P::STOMACH, 87);
        Data::SetFloat(P::STOMACH_TIME, 0.4375f);
        Data::SetLong(P::SLEEPING, 0);
        Data::SetInt(P::ACORN, 1234567);
        Data::SetInt(P::TOTAL_ACORN, 7654321);
        Data::SetInt(P::ANGLE, 270);
        Data::SetInt(P::SCALE_X, -1);
        Data::SetInt(P::SCALE_Y, 1);
        Data::SetInt(P::BONUS, -1);
        Data::SetFloat(P::BONUS_TIME, 0.0f);
        for (int k = 0; k < 19; ++k) Data::SetInt(P::KEY, 1, {k});
        Data::SetInt(P::NODE_COUNT, Nodes, {0});
        for (int i = 0; i < Nodes; ++i) {
            // Ten fields separated by spaces. For i = 3 the record is "3 -142.750000 -15.750000 1
            // 111 -1 -1 0 1003 1004", stored under {0, 1003}.
            std::string rec = std::to_string(i % 5) + " " + std::to_string(-150.25 + i * 2.5) +
                              " " + std::to_string(-12.75 - i % 40) + " 1 " +
                              std::to_string((i * 37) % 360) + " -1 -1 0 " +
                              std::to_string(i + 1000) + " " + std::to_string(i + 1001);
            Data::SetString(P::NODE, rec, {0, 1000 + i});
        }
        std::vector<int> row(Columns);
        for (int y = 0; y < Rows; ++y) {
            // Rows whose y is a multiple of 3 are all ones; in the others every third column is
            // one, which is 49 of 145. The rows therefore mix uniform and varied content.
            for (int x = 0; x < Columns; ++x) row[static_cast<size_t>(x)] = (x * y) % 3 == 0;
            Data::SetString(P::MAP, Data::SetSplitData(row), {0, y});
        }
        for (int t = 0; t < 11; ++t) Data::SetInt(P::WARP, t % 2, {0, t});
        for (int g = 0; g < 18; ++g) Data::SetInt(P::INVASION, 1, {0, g});
        for (int t = 0; t < Items; ++t) {
            // For t = 50 the record is "50 8 1 0 -50.500000 -25.250000 0": 50 % 42 = 8, and 50 % 9
            // = 5 is taken from -20.25.
            std::string rec = std::to_string(t) + " " + std::to_string(t % 42) + " 1 0 " +
                              std::to_string(-100.5 + t) + " " + std::to_string(-20.25 - t % 9) +
                              " 0";
            Data::SetString(P::ITEM, rec, {t});
        }
        Data::SetInt(P::CLOTHES_HEAD, 12);
        Data::SetInt(P::CLOTHES_BODY, 40);
        Data::SetInt(P::CLOTHES_ARM, -1);
        Data::SetInt(P::VIDEO_ACORN, 3);
        Data::SetLong(P::VIDEO_ACORN_TIME, 638712345678901234LL);
        Data::SetInt(P::VIDEO_WAKEUP, 1);
        Data::SetInt(P::BUILD_VERSION, 142);
        Data::SetString(P::PLAY_DATE, "2026_12_26");
        Data::SetInt(P::PLAY_TIME, 987654);
        Data::SetInt(P::BGM_TYPE, 3);
        Data::SetInt(P::BGM_TIME, 120);
        Data::SetInt(P::DAILY_ACORN, 1);
        Data::SetInt(P::TOTAL_LOGIN, 365);
        Data::SetInt(P::CONFIRMED_TOTAL_LOGIN, 365);
        // Three flags for each hindrance, 69 entries in all.
        for (int t = 0; t < Hindrances; ++t) {
            Data::SetInt(P::CHK_HINDRANCE, 1, {t});
            Data::SetInt(P::MAP_HINDRANCE, 1, {t});
            Data::SetInt(P::CHECKED_MAP_HINDRANCE, 1, {t});
        }
    }
};

// The store is built on the first call and removed at exit. Each benchmark calls S() before its
// loop, so the filling is never part of the measured time.
Store& S() {
    static Store s;
    return s;
}

// Bytes per second are based on the size of the file as first flushed, for every benchmark that
// calls this. That makes the parsed and the raw variants directly comparable.
void Counters(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(S().bytes.size()));
    state.counters["entries"] = static_cast<double>(PlayerPrefs::Count());
    state.counters["file_bytes"] = static_cast<double>(S().bytes.size());
}

// ---- Load ------------------------------------------------------------------

void BM_Load(benchmark::State& state) {
    // Called for its side effect alone: the store must be filled and on disk before the first
    // Unload().
    S();
    for (auto _ : state) {
        // Drops the table in memory, so the Count() that follows has to load the file again.
        PlayerPrefs::Unload();
        benchmark::DoNotOptimize(PlayerPrefs::Count());
    }
    Counters(state);
}
BENCHMARK(BM_Load);

void BM_LoadRawRead(benchmark::State& state) {
    // The baseline for BM_Load: the same file is read whole, and nothing is parsed.
    const std::string& file = S().file;
    for (auto _ : state) {
        auto text = engine::files::ReadAll(file);
        benchmark::DoNotOptimize(text);
    }
    Counters(state);
}
BENCHMARK(BM_LoadRawRead);

// Load plus every read of the state through the key layer (decrypting the
// encrypted entries), as the start of the game does.
void BM_LoadAndReadAll(benchmark::State& state) {
    S();
    for (auto _ : state) {
        PlayerPrefs::Unload();
        // Every read feeds the sum, which is handed to DoNotOptimize so that the compiler can't
        // drop the reads.
        int sum = 0;
        for (int k = 0; k < 19; ++k) sum += Data::GetInt(P::KEY, 0, {k});
        // The results are dereferenced unchecked, so the ranges here must stay within the keys
        // that Fill() wrote.
        for (int i = 0; i < Nodes; ++i) sum += Data::GetSplitData(P::NODE, {0, 1000 + i})->size();
        for (int y = 0; y < Rows; ++y) sum += Data::GetSplitData(P::MAP, {0, y})->size();
        for (int t = 0; t < Items; ++t) sum += Data::GetSplitData(P::ITEM, {t})->size();
        for (P p : {P::ABILITY_NAIL, P::ABILITY_SPEED, P::ABILITY_POWER, P::ABILITY_SMELL,
                    P::ABILITY_ACORN, P::STOMACH, P::ACORN, P::TOTAL_ACORN, P::VIDEO_ACORN,
                    P::VIDEO_WAKEUP, P::DAILY_ACORN, P::TOTAL_LOGIN}) {
            sum += Data::GetInt(p, 0);
        }
        for (int t = 0; t < Hindrances; ++t) {
            sum += Data::GetInt(P::CHK_HINDRANCE, 0, {t}) + Data::GetInt(P::MAP_HINDRANCE, 0, {t}) +
                   Data::GetInt(P::CHECKED_MAP_HINDRANCE, 0, {t});
        }
        benchmark::DoNotOptimize(sum);
    }
    Counters(state);
}
BENCHMARK(BM_LoadAndReadAll);

// ---- Flush -----------------------------------------------------------------

void BM_Flush(benchmark::State& state) {
    S();
    for (auto _ : state) {
        PlayerPrefs::Signed(true);
        if (!PlayerPrefs::Flush()) state.SkipWithError("flush failed");
    }
    Counters(state);
}
// Real time is used because waiting for the disk doesn't show up in CPU time.
BENCHMARK(BM_Flush)->UseRealTime();

void BM_FlushRawWriteAtomic(benchmark::State& state) {
    // Replaces the store's own file with the bytes captured at set-up, so the baseline uses the
    // same path and directory as BM_Flush.
    const std::string& file = S().file;
    const std::string& bytes = S().bytes;
    for (auto _ : state) {
        if (!engine::files::WriteAtomic(file, bytes)) state.SkipWithError("write failed");
    }
    Counters(state);
}
BENCHMARK(BM_FlushRawWriteAtomic)->UseRealTime();

// The part of a flush that is not the disk: building the file text.
void BM_Serialize(benchmark::State& state) {
    // The comma makes S() run first, so the export sees a filled store. The table is taken once,
    // outside the timed loop.
    const auto table = (S(), PlayerPrefs::ExportAll());
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::Serialize(table));
    Counters(state);
}
BENCHMARK(BM_Serialize);

// ---- Entry writes ------------------------------------------------------------

void BM_SetIntPlain(benchmark::State& state) {
    S();
    // The value grows with each write, so no write repeats the one before it.
    int v = 0;
    for (auto _ : state) Data::SetInt(P::PLAY_TIME, ++v);
}
BENCHMARK(BM_SetIntPlain);

void BM_SetIntEncrypted(benchmark::State& state) {
    S();
    // Counts up as in BM_SetIntPlain, so that the two differ only in the key they write.
    int v = 0;
    for (auto _ : state) Data::SetInt(P::ACORN, ++v);
}
BENCHMARK(BM_SetIntEncrypted);

void BM_ExportToJson(benchmark::State& state) {
    S();
    for (auto _ : state) benchmark::DoNotOptimize(Data::ExportToJson());
    // The rate refers to the size of the save file, not to the length of the JSON.
    Counters(state);
}
BENCHMARK(BM_ExportToJson);

}  // namespace
