/*
 * Schedules the node's removal once, then moves it down at the full road speed.
 */
#include "traffic/BoomController.h"

#include "platform/core/World.h"
#include "state/CarParams.h"

namespace rb {

void BoomController::Start() { world().Destroy(&node(), LIFE_TIME); }

void BoomController::Update() { node().Translate({0, -CarParams::speed * world().time().deltaTime(), 0}); }

}  // namespace rb
