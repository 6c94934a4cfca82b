// The lane-change choices the controller gives lane-changing traffic for the road map in use.
#include "race/GameController.h"

namespace rb {

LaneChoice GameController::TargetDistanceMove(float x) { (void)x; return {0, 0, 0}; }
LaneChoice GameController::DistanceAndRange(float x) { (void)x; return {0, 0, 0}; }

}  // namespace rb
