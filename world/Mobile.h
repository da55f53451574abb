#pragma once
// A per-frame object that moves through the world, with a body container
// "contents" that is mirrored to face its way.
#include "core/Updater.h"
#include "engine/Handle.h"
#include "engine/Math.h"

class Data;
class Manager;

class Mobile : public Updater {
public:
    enum class Dir { Left = 0, Right = 1 };

    Manager* manager = nullptr;
    Data* data = nullptr;
    engine::Handle<engine::Object> contents;
    Dir dir = Dir::Left;
    float elapsed_time = 0.0f;
    float timer = -1.0f;  // -1: no timer

    virtual void Init(Manager* m);
    // -1 when `destination` lies to the right, 1 when to the left; for an equal
    // x, 1 when the object's own x is 0 or more.
    int GetSign(engine::Vec2 destination) const;
    void SetScale(engine::Vec2 destination);
    void SetDir(engine::Vec3 scale) { dir = scale.y == 1.0f ? Dir::Right : Dir::Left; }
    engine::Object* GetContents() const { return contents.get(); }
};
