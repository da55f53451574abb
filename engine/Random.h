#pragma once
// The engine's one global generator, seedable.
#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max] (either order).
    static float Range(float min, float max);
    static uint64_t Next();

private:
    static inline uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace engine
