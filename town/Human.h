#pragma once
// A pedestrian.
#include <string>
#include <vector>

#include "core/Updater.h"

class Data;

class Human : public Updater {
public:
    static engine::Handle<engine::Object> holder;
    static std::vector<std::string> clip_names;
    // Takes the child "Human" of the Manager as the holder and builds the clip names.
    static void Init();
    // Sets up one pedestrian and registers it for per-frame updates.
    void Init(Data* data);
    Data* data = nullptr;
};
