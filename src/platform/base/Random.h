#pragma once
// The one seeded random source: same seed, same run.
#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    explicit Random(uint32_t seed = 1) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }
    // Uniform float in [a, b]; both ends can come up.
    float Range(float a, float b);
    // Uniform integer in [a, b); b is never returned (a when b <= a).
    int RangeInt(int a, int b);

private:
    std::mt19937 gen_;
};

}  // namespace platform
