#pragma once
// The hunger bubble over the mole's head while it digs on an almost empty stomach.
#include "core/Updater.h"
#include "engine/Animation.h"
#include "engine/Components.h"
#include "engine/Handle.h"

class Data;
class Mole;

class Hungry : public Updater {
public:
    engine::Handle<engine::Animation> anim;
    engine::Handle<Mole> mole;
    Data* data = nullptr;
    engine::Handle<engine::SpriteRenderer> gauge;

    void Init(Mole* m);
    void _Update() override;
    void Play();
    void Stop();
    void SetGauge();
    // Whether the bubble is shown.
    bool IsShown() const;
    void OnDestroy() override;

private:
    engine::Object* Bubble() const;
};
