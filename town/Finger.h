#pragma once
// The tutorial tap pointer.
#include "core/Updater.h"
#include "engine/Handle.h"

class Finger : public Updater {
public:
    static engine::Handle<Finger> instance;
    engine::Handle<engine::Object> owner;
    static void Set(engine::Vec2 pos, engine::Object* owner);
    static void Dispose();
};
