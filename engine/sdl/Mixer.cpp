/*
 * Mixes the game's voices into interleaved float samples. Sync matches the reported voices to
 * plays by id and sets their targets, while Mix moves each play along and ramps its gain towards
 * the target. Both hold mu_ while they use the list, so they may run on different threads.
 */
#include "engine/sdl/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

// ramp_ is the gain change per output frame that takes 0 to 1 in 8 ms: at 48000 Hz that is 1/384.
// The lower bound of 1 prevents a division by zero.
Mixer::Mixer(int device_rate)
    : ratio_(static_cast<double>(Audio::SampleRate) / std::max(1, device_rate)),
      ramp_(1.0f / (0.008f * static_cast<float>(std::max(1, device_rate)))) {}

void Mixer::Sync(const std::vector<Voice>& voices) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& p : plays_) p.stopping = true;
    for (const Voice& v : voices) {
        if (!v.samples || v.samples->empty()) continue;
        auto it = std::find_if(plays_.begin(), plays_.end(), [&](const Play& p) { return p.id == v.id; });
        double at = static_cast<double>(v.time) * Audio::SampleRate;
        if (it == plays_.end()) {
            Play p;
            p.id = v.id;
            p.samples = v.samples;
            p.pos = at;
            p.seek = v.seek;
            p.gain = 0;
            plays_.push_back(std::move(p));
            it = plays_.end() - 1;
        } else if (it->seek != v.seek) {
            // The position is set only when seek changes; otherwise Mix's own count runs on,
            // undisturbed by the reported time.
            it->pos = at;
            it->seek = v.seek;
        }
        it->stopping = false;
        it->target = std::clamp(v.gain, 0.0f, 1.0f);
        it->pitch = std::max(0.0f, v.pitch);
        it->loop = v.loop;
    }
}

void Mixer::Mix(float* out, int frames, int channels) {
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& p : plays_) {
        const auto& s = *p.samples;
        double len = static_cast<double>(s.size());
        double step = ratio_ * p.pitch;
        float target = p.stopping ? 0.0f : p.target;
        for (int f = 0; f < frames; ++f) {
            if (p.pos >= len) {
                if (!p.loop || len <= 0) {
                    // Removing the play here would make the next Sync start it anew if the voice
                    // is still reported.
                    p.gain = 0.0f;  // ended; kept until the game stops reporting it
                    break;
                }
                p.pos = std::fmod(p.pos, len);
            }
            if (p.gain < target) p.gain = std::min(target, p.gain + ramp_);
            else if (p.gain > target) p.gain = std::max(target, p.gain - ramp_);
            size_t i = static_cast<size_t>(p.pos);
            double frac = p.pos - static_cast<double>(i);
            float a = s[i];
            // The last sample blends into the first when looping, otherwise into silence.
            float b = i + 1 < s.size() ? s[i + 1] : (p.loop ? s[0] : 0.0f);
            float v = static_cast<float>(a + (b - a) * frac) * p.gain;
            for (int c = 0; c < channels; ++c) out[static_cast<size_t>(f) * channels + c] += v;
            p.pos += step;
        }
    }
    // A stopped play stays until its fade has reached zero, which avoids a click.
    std::erase_if(plays_, [](const Play& p) { return p.stopping && p.gain <= 0.0f; });
    // A gentle limiter: transparent for quiet sound, round when loud.
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i) out[i] = std::tanh(out[i]);
}

int Mixer::playing() const {
    std::lock_guard<std::mutex> lock(mu_);
    return static_cast<int>(plays_.size());
}

}  // namespace engine::sdl
