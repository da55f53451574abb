#pragma once
// The boot scene's loader: prepares what must exist before the map scene and
// loads it additively while a progress bar moves.
#include <string>

#include "core/Updater.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

class Data;

class Loading : public Updater {
public:
    static Loading* instance;
    Data* data = nullptr;
    engine::Handle<engine::Object> bar;
    std::string environment = "production";

    void Fields(engine::FieldVisitor& v) override;
    void OnAwake() override;
    void OnDestroy() override;
    engine::Routine Load(std::string current, std::string scene);

    // Why the map scene did not load; empty while nothing failed. The run
    // is asked to end then.
    static std::string boot_error;

    // The online-services start-up: asynchronous, never waited for.
    static bool services_started;
    static std::string services_environment;
};
