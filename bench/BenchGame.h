#pragma once
// Boots the map scene for a benchmark in a data folder of its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "engine/Log.h"
#include "engine/World.h"

inline bool BootBenchGame(benchmark::State& state, const char* tag) {
    ResetGameForTests();
    engine::Log::SetEcho(false);
    auto dir = std::filesystem::temp_directory_path() / tag;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    GameOptions opt;
    opt.data_dir = dir.string();
    opt.clock = "2026-12-26T09:00:00";
    std::string err;
    if (!BootGame(opt, err)) {
        state.SkipWithError(err.c_str());
        return false;
    }
    for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
    return true;
}

inline void EndBenchGame(const char* tag) {
    ResetGameForTests();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / tag);
}

#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Painter.h"

// A painter and a canvas of w x h; false, with the benchmark skipped, when the
// painter cannot start.
inline bool StartPainter(benchmark::State& state, engine::sdl::Painter& painter, engine::sdl::Canvas& canvas, int w,
                         int h) {
    std::string err;
    if (!painter.Init(err)) {
        state.SkipWithError(err.c_str());
        return false;
    }
    canvas.Resize(w, h);
    return true;
}
#endif
