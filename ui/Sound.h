#pragma once
// A sound source of its own on a scene object.
#include "engine/Object.h"
#include "ui/SoundManager.h"

class Sound : public engine::Component {
public:
    bool loop = false;
    bool playing = false;
    SoundManager::SeType current = SoundManager::SeType::Max;
    void Fields(engine::FieldVisitor& v) override;
    Sound* Init();
    void Play(SoundManager::SeType type, bool loop);
    bool IsPlaying() const { return playing; }
    void Stop() { playing = false; }
};
