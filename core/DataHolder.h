#pragma once
// Owns the one game state of the process; kept across scene loads.
#include <memory>

#include "core/Data.h"
#include "engine/Object.h"

class DataHolder : public engine::Component {
public:
    // Development switches carried by the template.
    bool delete_all = false;  // wipe the store at start
    bool debug = false;       // grant test progress
    bool no_ads = true;       // run without the host activity, with simulated ads

    bool initialization = false;

    static Data* Init();
    static Data* Get();
    static void Clear();
    static DataHolder* Instance();
    static void OnLowMemory();
    static void ResetForTests();

    void Fields(engine::FieldVisitor& v) override;

private:
    static DataHolder* instance;
    static std::unique_ptr<Data> data;
};
