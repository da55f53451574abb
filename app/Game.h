#pragma once
// Boot and summary of the game, shared by the executable and the tests.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

struct GameOptions {
    std::string data_dir;
    std::string content_dir;
    uint64_t seed = 1;
    std::string clock;  // "2026-12-26T09:00:00"; empty: the host's local time
    std::string lang;   // system language tag; empty: from the environment
};

// Whether a language tag (--lang, LANG) names one of the game's languages.
bool KnownLanguageTag(const std::string& tag);
// Prepares the engine (data dir, seed, clock, language, content) and loads the
// boot scene. False with a message when an option is bad, the data directory
// is in use by another game or its save cannot be read.
bool BootGame(const GameOptions& opt, std::string& error);
// Why the run could not start the game after the boot scene (the map scene
// did not load); empty when nothing failed.
std::string BootFailure();
// A point of the tunnel world's plane in screen pixels; false before the map scene.
bool WorldPlaneToScreen(float x, float y, float& sx, float& sy);
// The app went to the background (the window lost focus): writes the store.
void PauseGame();
// The final write of the store, before the summary is built. False, with an
// error in the log (counted in the summary), when the save could not be written.
bool SaveGame();
// Ends the run: writes the store (as quitting does) unless SaveGame did, and
// tears the world down.
void ShutdownGame();
// The run summary: mole node and position, acorns, stomach, node count, store
// entry count, log warnings.
nlohmann::json GameSummary(int64_t frames);

// Tears everything down between tests: the world, the routines and every
// singleton made once per process.
void ResetGameForTests();
