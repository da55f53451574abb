#pragma once
// A sound source of its own on a scene object: it follows the music or the
// effect volume, can start by itself and can replay on a timer.
#include <string>

#include "engine/Audio.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "media/SoundManager.h"

class Sound : public engine::Component {
public:
    enum class Mode { OneShot = 0, Loop = 1, Timer = 2, Random = 3 };
    class Behaviour;

    // Set in the scene data.
    SoundManager::Type audio_type = SoundManager::Type::Se;
    bool auto_start = false;
    std::string clip;
    Mode mode = Mode::OneShot;
    float timer = 0.0f;
    float timer_max = 0.0f;

    bool running = false;
    engine::Handle<engine::AudioSource> audio;
    engine::Handle<Behaviour> behaviour;

    ~Sound() override;
    void Fields(engine::FieldVisitor& v) override;
    void OnAwake() override;

    Sound* Init();
    void Play(SoundManager::SeType type, bool loop);
    void Play();
    bool IsPlaying();
    void Stop();
    void VolumeChange(float bgm_vol, float se_vol);
    void NotificationInit();
    void Setting();

private:
    bool prepared_ = false;
    int volume_id_ = 0;
    int init_id_ = 0;
    // The volume of this sound's kind as saved in the settings.
    float SavedVolume() const;
};
