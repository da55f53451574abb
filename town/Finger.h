#pragma once
// The tutorial tap pointer: taps in place with its own clip and, with an
// owner, follows the owner's local x.
#include "core/Updater.h"
#include "engine/Animation.h"
#include "engine/Handle.h"

class Finger : public Updater {
public:
    static engine::Handle<Finger> instance;
    engine::Handle<engine::Animation> anim;    // the tapping clip
    engine::Handle<engine::Animation> effect;  // the ripple
    engine::Handle<engine::Object> owner;

    static void Set(engine::Vec2 pos, engine::Object* owner);
    static void Dispose();
    void _Update() override;
    // The ripple, from its start: called by the tapping clip at the tap.
    void Touch();
    bool OnClipEvent(const std::string& name, int arg) override;
};
