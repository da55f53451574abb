#pragma once
// Mixes the game's voices into the output device's stream. Sync runs on the
// main thread once a frame; Mix runs on the audio thread.
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Audio.h"

namespace engine::sdl {

class Mixer {
public:
    explicit Mixer(int device_rate);
    // The voices now playing: new ones start at their time, missing ones fade out.
    void Sync(const std::vector<Voice>& voices);
    // Interleaved float frames; `out` is overwritten.
    void Mix(float* out, int frames, int channels);
    // Voices held: playing, ended but still reported, or fading out.
    int playing() const;

private:
    struct Play {
        uint64_t id = 0;
        std::shared_ptr<const std::vector<float>> samples;
        double pos = 0;  // in clip samples
        uint32_t seek = 0;
        float gain = 0, target = 0;
        float pitch = 1;
        bool loop = false;
        bool stopping = false;
    };
    mutable std::mutex mu_;
    std::vector<Play> plays_;
    double ratio_;  // clip samples per device sample at pitch 1
    float ramp_;    // gain change per device sample
};

}  // namespace engine::sdl
