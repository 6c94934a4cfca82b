#pragma once
// RoundParams: the traffic mix of one round: six probability bands and three counts.

namespace rb {

struct RoundParams {
    float normalPercent = 0;
    float mediumPercent = 0;
    float hardPercent = 0;
    float struckPercent = 0;
    float petrolPercent = 0;
    float orbPercent = 0;
    int normalNum = 0;
    int mediumHardNum = 0;
    int numNeedToPetrol = 0;

    constexpr RoundParams() = default;
    constexpr RoundParams(float normalP, float mediumP, float hardP, float struckP, float petrolP, float orbP, int noralN,
                int mediumN, int numNeedPtr)
        : normalPercent(normalP), mediumPercent(mediumP), hardPercent(hardP), struckPercent(struckP),
          petrolPercent(petrolP), orbPercent(orbP), normalNum(noralN), mediumHardNum(mediumN),
          numNeedToPetrol(numNeedPtr) {}
};

}  // namespace rb
