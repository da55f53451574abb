#pragma once
// The saved-games service: sign-in state, and the cloud copy of the whole
// store (save, load, the check of a copy and the reload after a load).
#include <string>

#include "core/Data.h"
#include "engine/Object.h"
#include "services/PlayGamesLocal.h"

class GPGS : public engine::Component {
public:
    static constexpr const char* GPGS_Path = "Prefab/GPGS";
    static constexpr const char* SNAPSHOT_NAME = "mole_snapshot";
    static GPGS* instance;

    // First call: makes the service object from its template, kept across scene
    // loads, and stores the build number. Later calls do nothing.
    static void Init();
    void OnUpdate() override;

    // ---- Sign-in ---------------------------------------------------------
    static void ManualLoginGooglePlayGames();
    static void ProcessAuthentication(PlayGamesLocal::Status status);
    static void SetLoginStatus(bool onoff);
    static bool IsLogin() { return is_login; }

    // ---- Cloud copy ------------------------------------------------------
    static void PreSaveToCloud();
    static void ShowSelectUI();
    static void CommitToCloud();

    // What a downloaded copy is: loadable, empty, damaged, or from a newer build.
    enum class Copy { Ok, Empty, Damaged, NeedUpdate };
    // Checks the copy whole without touching the store: size, text, shape, the
    // build number, and every entry the start-up reads, decrypted and parsed
    // as it would be there.
    static Copy CheckCloudCopy(const std::string& bytes, Data::CloudSaveData* out = nullptr,
                               std::string* why = nullptr);
    // Replaces the local save by a checked copy in one step and loads the map
    // scene again. False, with the local save as it was, when the copy does not
    // pass the check or the file cannot be written.
    static bool ApplyCloudAndReload(const std::string& json);
    // The map scene's start: the store opens again for writing after a reload.
    static void SceneStarting();

    static std::string last_description;  // of the last commit
    static bool reloading;                // from an import to the next map scene
    static int reloads;                   // reloads started this process
    static void ResetForTests();

private:
    static bool is_login;
    static bool applied_reload;  // the reloaded scene has started, its Init still to come
    engine::Routine Reload();
};
