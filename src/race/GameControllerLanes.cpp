// The lane-change choices the controller gives lane-changing traffic for the road map in use.
// Map one has a wider road than the other three.
#include "race/GameController.h"

namespace rb {

namespace {
constexpr float kFirstMapLowest = -1.11f;
constexpr float kFirstMapMiddleLowest = -1.15f;
constexpr float kFirstMapHighest = 1.65f;
constexpr float kOtherLowest = -0.65f;
constexpr float kOtherHighest = 1.52f;
}  // namespace

LaneChoice GameController::TargetDistanceMove(float x) {
    // Only the pieces of map one count; the joining pieces count as another map.
    bool firstMap = maptail == one1.get() || maptail == one2.get();
    if (firstMap) {
        if (x <= -0.48f) return {RandomRange(0.75f, 1.9f), kFirstMapLowest, kFirstMapHighest};
        if (x >= 1.02f) return {RandomRange(-1.9f, -0.75f), kFirstMapLowest, kFirstMapHighest};
        int side = RandomRangeInt(0, 2);
        float magnitude = RandomRange(0.75f, 1.9f);
        return {side == 0 ? magnitude : -magnitude, kFirstMapMiddleLowest, kFirstMapHighest};
    }
    float shift;
    if (x <= -0.16f) {
        shift = RandomRange(0.8f, 1.42f);
    } else if (x >= 1.08f) {
        shift = RandomRange(-1.42f, -0.8f);
    } else {
        int side = RandomRangeInt(0, 2);
        float magnitude = RandomRange(0.8f, 1.42f);
        shift = side == 0 ? magnitude : -magnitude;
    }
    return {shift, kOtherLowest, kOtherHighest};
}

LaneChoice GameController::DistanceAndRange(float x) {
    (void)x;
    bool firstMap = maptail == one1.get() || maptail == one2.get();
    if (firstMap) return {RandomRange(0.75f, 1.9f), kFirstMapLowest, kFirstMapHighest};
    return {RandomRange(0.8f, 1.42f), kOtherLowest, kOtherHighest};
}

}  // namespace rb
