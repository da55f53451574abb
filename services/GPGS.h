#pragma once
#include <string>

#include "engine/Object.h"

class GPGS : public engine::Component {
public:
    static GPGS* instance;
    // First call: makes the service object from "Prefab/GPGS", kept across scene loads.
    static void Init();
    static void ResetForTests() { instance = nullptr; }

    // The saved game of the cloud copy and its description.
    static constexpr const char* SnapshotName = "mole_snapshot";
    // Commits the whole store to the saved game (ours: a file in the data folder).
    static bool CommitToCloud();
    // The cloud load's read callback: refuses a copy of a newer build, else applies it.
    static bool OnRead(bool ok, const std::string& data);
    // Replaces the local store by the cloud copy and loads the map scene again.
    static void ApplyCloudAndReload(const std::string& json);
    static std::string last_description;
};
