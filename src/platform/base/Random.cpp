#include "platform/base/Random.h"

namespace platform {

float Random::Range(float a, float b) {
    // 24 random bits over 2^24 - 1 steps, so 0 and 1 are both reachable exactly.
    constexpr uint32_t kSteps = (1u << 24) - 1;
    float u = static_cast<float>(gen_() & kSteps) / static_cast<float>(kSteps);
    return a + (b - a) * u;
}

int Random::RangeInt(int a, int b) {
    if (b <= a) return a;
    uint32_t span = static_cast<uint32_t>(b - a);
    return a + static_cast<int>(gen_() % span);
}

}  // namespace platform
