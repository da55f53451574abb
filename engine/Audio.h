#pragma once
// Audio: clips by name ("Sound/se_click_0"), sources on objects, one listener
// volume. No recorded sounds exist: every clip is generated from its recipe in
// content/sounds.json. Sources keep their own play state, advanced with the
// unscaled frame time, so a headless run and the window agree on what plays;
// headless runs record every play, and the desktop backend mixes the voices.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class AudioSource : public Component {
public:
    std::string clip;      // clip name
    float volume = 1.0f;   // 0..1
    float pitch = 1.0f;    // playback speed, also for one-shots
    bool loop = false;
    bool playOnAwake = false;

    AudioSource();
    ~AudioSource() override;
    void Fields(FieldVisitor& v) override;
    void OnAwake() override;
    void OnUpdate() override;

    // Plays `clip` from its start, or, when it is not playing, from the
    // position set by SetTime.
    void Play();
    // Plays a clip once over whatever else this source plays.
    void PlayOneShot(const std::string& clip_name, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    bool isPlaying() const { return playing_ || !shots_.empty(); }
    // Seconds into the clip.
    float time() const { return time_; }
    void SetTime(float seconds);

    struct Shot {
        uint64_t id;
        std::string clip;
        float time;
        float scale;
    };
    bool clipPlaying() const { return playing_; }
    uint64_t voiceId() const { return id_; }
    uint32_t seekCount() const { return seeks_; }
    const std::vector<Shot>& shots() const { return shots_; }

private:
    bool playing_ = false;
    float time_ = 0.0f;
    uint64_t id_ = 0;
    uint32_t seeks_ = 0;
    std::vector<Shot> shots_;
};

class AudioListener {
public:
    static float volume();
    static void SetVolume(float v);  // clamped to 0..1
};

// One Play or PlayOneShot, as headless runs record it.
struct SoundRecord {
    int64_t frame = 0;
    std::string object;
    std::string clip;
    float volume = 1.0f;  // the source's volume (times the one-shot's scale)
    float pitch = 1.0f;
    bool loop = false;
    bool oneShot = false;
};

// A sound being played now, for the backend's mixer.
struct Voice {
    uint64_t id = 0;  // new for every Play and every one-shot
    std::shared_ptr<const std::vector<float>> samples;
    float time = 0.0f;   // seconds into the clip by frame time
    uint32_t seek = 0;   // changes when the game set the position
    float gain = 1.0f;   // volume times the listener volume
    float pitch = 1.0f;
    bool loop = false;
};

class Audio {
public:
    static constexpr int SampleRate = 48000;

    static bool HasClip(const std::string& name);
    // Seconds; 0 for an unknown clip.
    static float ClipLength(const std::string& name);
    // Mono samples at SampleRate, generated on first use and kept; null when unknown.
    static std::shared_ptr<const std::vector<float>> Samples(const std::string& name);
    // Every clip name of the recipes.
    static std::vector<std::string> ClipNames();

    // Plays, oldest first (the last 4096).
    static const std::vector<SoundRecord>& played();
    static void ClearPlayed();

    // The voices of every active, enabled source.
    static void Voices(std::vector<Voice>& out);

    // Forgets the recipes, the generated clips, the record and the listener volume.
    static void Reset();
};

}  // namespace engine
