/*
 * Replays its owner sound at a fixed or random interval, counted in unscaled time; Start picks the
 * interval and OnUpdate plays when it has passed.
 */
#include "media/SoundBehaviour.h"

#include <algorithm>

#include "core/Utils.h"
#include "engine/Time.h"

namespace {
// A replay interval shorter than this would play every frame.
constexpr float kShortest = 0.05f;
}  // namespace

void Sound::Behaviour::Start() {
    counter = 0.0f;
    Sound* s = owner.get();
    if (!s) return;
    float t = s->timer;
    if (s->mode == Mode::Random) t = Utils::Random(std::min(s->timer, s->timer_max), std::max(s->timer, s->timer_max));
    // Written as a negated test so that NaN is also replaced by 0.05.
    if (!(t >= kShortest)) {
        if (!warned_) Utils::Warning("Sound: " + s->gameObject()->name + " replays too often; every 0.05 s");
        warned_ = true;
        t = kShortest;
    }
    timeout = t;
}

void Sound::Behaviour::OnUpdate() {
    Sound* s = owner.get();
    if (!s || (s->mode != Mode::Timer && s->mode != Mode::Random)) return;
    counter += engine::Time::unscaledDeltaTime();
    if (counter < timeout) return;
    s->Play();
    // Resets the counter and, in Random mode, draws a new interval.
    Start();
}
