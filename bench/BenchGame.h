#pragma once
// Boots the map scene for a benchmark in a data folder of its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/Game.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"

// With `seed`, the game is first booted once to write a store that `seed`
// sets up (a store past the opening, say), then booted again over it.
inline bool BootBenchGame(benchmark::State& state, const char* tag,
                          const std::function<void(Data&)>& seed = nullptr) {
    ResetGameForTests();
    engine::Log::SetEcho(false);
    auto dir = std::filesystem::temp_directory_path() / tag;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    GameOptions opt;
    opt.data_dir = dir.string();
    opt.clock = "2026-12-26T09:00:00";
    std::string err;
    // The headless runner's screen: taps on the world need one.
    if (engine::Input::screenWidth() <= 0) engine::Input::SetScreenSize(750, 1334);
    if (seed) {
        if (!BootGame(opt, err)) {
            state.SkipWithError(err.c_str());
            return false;
        }
        Data::DeleteAll();
        if (Data* d = DataHolder::Get()) seed(*d);
        Data::Flush();
        ResetGameForTests();
    }
    if (!BootGame(opt, err)) {
        state.SkipWithError(err.c_str());
        return false;
    }
    for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
    return true;
}

// A store past the opening and its first lessons.
inline void PastLessons(Data& d) {
    for (Data::Key k : {Data::Key::Opening, Data::Key::HelpOper, Data::Key::HelpObstacles, Data::Key::HelpAcorn,
                        Data::Key::GetOpeningAcorn, Data::Key::NearestNode})
        d.SetAchieved(k);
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
