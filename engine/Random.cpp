/*
 * Produces pseudo-random numbers from one shared 64-bit state, which each draw advances, so the
 * same seed and the same order of calls give the same sequence.
 */
#include "engine/Random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) { state_ = seed; }

uint64_t Random::Next() { return SplitMix(state_); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widening to 64 bits first keeps the difference from overflowing int, as with a min of
    // -2000000000 and a max of 2000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps it uniform.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r;
    // Draws at or above the largest multiple of span are thrown away, so one call may advance the
    // state several times.
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
    // 24 random bits give a fraction in [0, 1], both ends reachable.
    double f = static_cast<double>(Next() >> 40) / static_cast<double>((1u << 24) - 1);
    float v = static_cast<float>(min + (static_cast<double>(max) - min) * f);
    return v;
}

}  // namespace engine
