/*
 * Runs the boot scene: OnAwake prepares the shared data, layers, assets and pool, then starts a
 * coroutine that loads the map scene on top of the boot scene. The coroutine checks the load once
 * a frame and moves the bar meanwhile. On success it unloads the boot scene; on failure it records
 * boot_error and asks the application to quit.
 */
#include "core/Loading.h"

#include "core/AES.h"
#include "core/DataHolder.h"
#include "core/Layer.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "media/SpriteAsset.h"
#include "services/WebMediator.h"
#include "texts/TextAsset.h"

Loading* Loading::instance = nullptr;
bool Loading::services_started = false;
std::string Loading::boot_error;
std::string Loading::services_environment;

void Loading::Fields(engine::FieldVisitor& v) {
    v("bar", bar);
    v("environment", environment);
}

void Loading::OnAwake() {
    engine::Application::SetTargetFrameRate(80);
    // Nothing here has online services: the start-up is recorded and ends at once.
    services_started = true;
    services_environment = environment;
    instance = this;
    AES::Init();
    Utils::Log("loading: AES::Init");
    data = DataHolder::Init();
    Utils::Log("loading: DataHolder::Init");
    // Without a DataHolder instance, ads count as switched off.
    bool no_ads = DataHolder::Instance() ? DataHolder::Instance()->no_ads : true;
    WebMediator::Install(no_ads);
    Layer::Init();
    SpriteAsset::Init();
    TextAsset::data = data;
    Pool::Init();
    Utils::Log("loading: Pool::Init");
    // Comes last because the scene name is read from the loaded data: area 3 gives "map_3".
    StartCoroutine(Load("loading", "map_" + std::to_string(data->current_area)));
}

void Loading::OnDestroy() {
    // A loader destroyed late must not clear the pointer of a newer one.
    if (instance == this) instance = nullptr;
}

// The names are taken by value because the coroutine outlives the call that started it.
engine::Routine Loading::Load(std::string current, std::string scene) {
    Utils::Log("loading: load " + scene);
    auto op = engine::World::LoadSceneAsync(scene, true);
    while (true) {
        // A failed load is also marked done, so it has to be tested before the success case.
        if (op->isDone && op->failed) {
            // Nothing to play: the boot scene stays and the run ends.
            boot_error = "the map scene \"" + scene + "\" did not load: " + engine::Content::lastError();
            engine::Log::Error("loading: " + boot_error);
            engine::Application::Quit();
            co_return;
        }
        if (op->isDone) {
            Utils::Log("loading: unload " + current);
            engine::World::UnloadSceneAsync(current);
            engine::World::UnloadUnusedAssets();
            co_return;
        }
        if (engine::Object* b = bar.get()) {
            engine::Vec3 p = b->localPosition();
            float step = 0.2f * engine::Time::deltaTime();
            float dx = -1.0f - p.x;
            // Moves toward x = -1 at 0.2 units per second without overshooting: with a step of
            // 0.01, a bar at -0.995 lands exactly on -1.
            float nx = std::abs(dx) <= step ? -1.0f : p.x + (dx > 0 ? step : -step);
            b->SetLocalPosition({nx, p.y, 0.0f});
        }
        co_await engine::NextFrame{};
    }
}

MOLE_COMPONENT(Loading);
