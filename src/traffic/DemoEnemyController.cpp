/*
 * Scrolls scenery at speed minus ENEMY_SPEED and removes it at either y limit; a negative
 * difference makes it climb towards the upper one.
 */
#include "traffic/DemoEnemyController.h"

#include "platform/core/World.h"
#include "state/CarParams.h"

namespace rb {

void DemoEnemyController::Update() {
    float y = node().localPosition.y;
    if (y <= CarParams::ENEMY_MIN_Y_TO_REMOVE || y >= CarParams::ENEMY_MAX_Y_TO_REMOVE) {
        world().Destroy(&node());
        return;
    }
    node().Translate({0, -(CarParams::speed - CarParams::ENEMY_SPEED) * world().time().deltaTime(), 0});
}

}  // namespace rb
