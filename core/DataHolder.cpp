/*
 * Builds the holder object and its Data on the first Init and hands out the same Data afterwards.
 * Clear only marks the state for reloading, so the next Init runs Data::Init again on the object
 * callers already point to. Get gives null until Init has run.
 */
#include "core/DataHolder.h"

#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "engine/World.h"

DataHolder* DataHolder::instance = nullptr;
std::unique_ptr<Data> DataHolder::data;

void DataHolder::Fields(engine::FieldVisitor& v) {
    v("delete_all", delete_all);
    v("debug", debug);
    v("no_ads", no_ads);
}

Data* DataHolder::Init() {
    if (!instance) {
        engine::Application::AddLowMemoryListener(&DataHolder::OnLowMemory);
        engine::Application::SetTargetFrameRate(70);
        engine::Object* obj = Utils::Load("PrefabData/DataHolder", nullptr);
        // Without the template a bare object is built, whose switches keep the defaults from the
        // class.
        if (!obj) {
            obj = engine::World::CreateObject("DataHolder");
            obj->AddComponent<DataHolder>();
        }
        obj->name = "DataHolder";
        instance = obj->GetComponent<DataHolder>();
        // Must come before data->Init below, so that the state starts from the wiped store.
        if (instance->delete_all) Data::DeleteAll();
        data = std::make_unique<Data>();
        engine::World::DontDestroyOnLoad(obj);
    }
    if (!instance->initialization) {
        data->Init(instance->debug);
        instance->initialization = true;
    }
    return data.get();
}

Data* DataHolder::Get() { return instance ? data.get() : nullptr; }

void DataHolder::Clear() {
    if (instance) instance->initialization = false;
}

DataHolder* DataHolder::Instance() { return instance; }

void DataHolder::OnLowMemory() {
    Utils::Warning("Low memory warning.");
    engine::World::UnloadUnusedAssets();
}

void DataHolder::ResetForTests() {
    instance = nullptr;
    data.reset();
}

MOLE_COMPONENT(DataHolder);
