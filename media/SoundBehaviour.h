#pragma once
// The replay timer of a Timer or Random sound.
#include "engine/Handle.h"
#include "engine/Object.h"
#include "media/Sound.h"

class Sound::Behaviour : public engine::Component {
public:
    engine::Handle<Sound> owner;
    float timeout = 0.0f;  // seconds until the next play
    float counter = 0.0f;  // seconds counted so far

    // A new count: the interval in Timer mode, a random one in Random mode.
    void Start();
    void OnUpdate() override;

private:
    bool warned_ = false;
};
