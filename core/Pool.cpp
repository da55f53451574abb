/*
 * Recycles objects through a queue of free ones: Use takes from the front and calls the creator
 * only when the queue is empty, Release puts objects back at the end. The pool keeps no record of
 * objects in use.
 */
#include "core/Pool.h"

#include <algorithm>

#include "core/Utils.h"
#include "engine/World.h"

engine::Handle<engine::Object> Pool::holder;

void Pool::Init() {
    if (holder) return;
    engine::Object* h = engine::World::CreateObject("MemoryPoolHolder");
    engine::World::DontDestroyOnLoad(h);
    holder = h;
}

engine::Object* Pool::GetHolder() { return holder.get(); }

Pool::Object Pool::Use(const Create& create) {
    if (free_.empty()) free_.push_back(create());
    return Use();
}

Pool::Object Pool::Use(const CreateArg& create, Object obj) {
    if (free_.empty()) free_.push_back(create(obj));
    return Use();
}

// Without a creator an empty pool gives null, so the caller must check.
Pool::Object Pool::Use() {
    if (free_.empty()) return nullptr;
    Object o = free_.front();
    free_.pop_front();
    return o;
}

void Pool::Release(Object obj) {
    if (!obj) {
        Utils::Warning("Pool: release of nothing refused");
        return;
    }
    // Handing the same object out twice would give two owners one object.
    if (std::find(free_.begin(), free_.end(), obj) != free_.end()) {
        Utils::Warning("Pool: object already in its pool; second release refused");
        return;
    }
    // Joining at the end means the object that has rested longest is reused first.
    free_.push_back(obj);
}

void Pool::ResetForTests() { holder = nullptr; }
