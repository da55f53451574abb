#pragma once
// The one manager of the map scene: the game's own loop on top of the engine's
// frame, the per-frame registry, screen mode, pause and the start-up.
#include <cstdint>
#include <vector>

#include "core/Updater.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"

class Data;
class Mole;
class Topology;
class TouchManager;
class SearchItem;

class Manager : public engine::Component {
public:
    static Manager* instance;

    Data* data = nullptr;
    bool running = false;
    bool disable_touch = false;
    bool ui_mode = false;
    engine::Handle<Mole> mole;
    std::vector<engine::Handle<Updater>> updates, late_updates;
    std::vector<engine::Handle<Updater>> add_updates, remove_updates;
    std::vector<engine::Handle<Updater>> add_late_updates, remove_late_updates;
    engine::Handle<Topology> topology;
    engine::Handle<TouchManager> touch_ui;
    engine::Handle<TouchManager> touch_m;
    engine::Handle<SearchItem> search_item;
    int64_t time = 0;
    static constexpr float UntouchedLimit = 60.0f;
    float untouched_time = 0.0f;
    float timeScale = 1.0f;
    float audio_time = 0.0f;

    void Fields(engine::FieldVisitor& v) override;
    void OnAwake() override;      // the map scene's start-up
    void OnUpdate() override;     // the frame step
    void OnLateUpdate() override; // the late step
    void OnDestroy() override;

    // Registry and modes.
    static void AddUpdate(Updater* b);
    static void RemoveUpdate(Updater* b);
    static void AddLateUpdate(Updater* b);
    static void RemoveLateUpdate(Updater* b);
    static void Pause();
    static void Resume();
    static void SetUI();
    static void UnsetUI();
    static void DisabledTouch(bool enabled);
    // The scene's last moments before a reload: no input, no frame step, no back key.
    static void Seal();
    bool sealed = false;
    static float DeltaTime();
    static float GetUntouchedTime();
    static engine::Vec2 ConvLocalPos(engine::Vec2 world);
    static engine::Vec2 ConvWorldPos(engine::Vec2 local);
    static Manager* Instance() { return instance; }
    static Manager* GetManager() { return instance; }
    static void SetInstance(Manager* m) { instance = m; }
    static Topology* GetTopology();
    static Data* GetData();
    // The store's held-back writes before the file is written at the end of
    // the game (`ending`) or for a pause in the background.
    static void ReleaseHeldWrites(bool ending);

    // Steps of the loop.
    void DoUpdate();
    void DoLateUpdate();
    void SetPlayTime();
    void MonitorBGM();
    void UntouchedAd(bool touched);
    bool BackKey();

    // The start-up steps in order, as they ran (for the boot log and tests).
    static std::vector<std::string> startup_log;

private:
    static void RunPass(std::vector<engine::Handle<Updater>>& list, std::vector<engine::Handle<Updater>>& adds,
                        std::vector<engine::Handle<Updater>>& removes, bool late);
    static void Queue(std::vector<engine::Handle<Updater>>& adds, std::vector<engine::Handle<Updater>>& removes,
                      Updater* b);
    void Step(const char* name);
};
