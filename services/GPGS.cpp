#include "services/GPGS.h"

#include "engine/Content.h"

#include <cstdio>

#include "core/AnimationManager.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Number.h"
#include "engine/Time.h"
#include "services/WebMediator.h"
#include "world/Acorn.h"
#include "engine/World.h"

GPGS* GPGS::instance = nullptr;

void GPGS::Init() {
    if (instance) return;
    engine::Object* obj = Utils::Load("Prefab/GPGS", nullptr);
    if (!obj) return;
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<GPGS>();
}

std::string GPGS::last_description;

namespace {
std::string SnapshotPath() {
    return engine::files::Join(engine::Application::persistentDataPath(), std::string(GPGS::SnapshotName) + ".json");
}
}  // namespace

bool GPGS::CommitToCloud() {
    auto dt = engine::Clock::ToDateTime(engine::Clock::NowTicks());
    char when[64];
    std::snprintf(when, sizeof when, "%04d/%02d/%02d %02d:%02d:%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                  dt.second);
    last_description = std::string("Save: ") + when;
    return engine::files::WriteAtomic(SnapshotPath(), Data::ExportToJson());
}

bool GPGS::OnRead(bool ok, const std::string& data) {
    if (!ok || data.empty()) return false;
    Data::CloudSaveData doc;
    std::string why;
    if (!Data::ParseCloudSaveData(data, doc, &why)) {
        Utils::Warning("cloud load refused: " + why);
        return false;
    }
    int build = WebMediator::GetBuildVersion();
    for (auto& e : doc.entries) {
        int v = 0;
        if (e.key == "BUILD_VERSION" && engine::num::ParseInt(e.value, v) && v > build) {
            Utils::Warning("cloud load refused: the copy comes from a newer build");
            return false;
        }
    }
    ApplyCloudAndReload(data);
    return true;
}

void GPGS::ApplyCloudAndReload(const std::string& json) {
    // Check the copy before the local store is wiped: a broken or empty copy
    // must not cost the player the save they have.
    Data::CloudSaveData doc;
    std::string why;
    if (!Data::ParseCloudSaveData(json, doc, &why) || doc.entries.empty()) {
        Utils::Warning("cloud copy not applied: " + (why.empty() ? std::string("no entries") : why));
        return;
    }
    Data::DeleteAll();
    Data::ImportFromJson(json);
    DataHolder::Clear();
    Data::Flush();
    Acorn::Reset();
    AnimationManager::Reset();
    Data* data = DataHolder::Get();
    int area = data ? data->current_area : 0;
    engine::World::LoadSceneAsync("map_" + std::to_string(area < 0 ? 0 : area), false);
}

MOLE_COMPONENT(GPGS);
