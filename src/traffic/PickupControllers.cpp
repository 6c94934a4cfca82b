// Petrol cans, orbs and the start box: how they scroll and when they go.
#include "traffic/PickupControllers.h"

#include "platform/core/World.h"
#include "state/CarParams.h"

namespace rb {

void PetrolController::Update() {
    if (RemoveIfOutside()) return;
    Scroll(CarParams::speed - CarParams::ENEMY_SPEED);
}

void PetrolController::OnTriggerEnter(const platform::Contact& c) {
    // The player's car refuels on this same contact; traffic, trucks and walls just take it away.
    if (c.tag != "orb") world().Destroy(&node());
}

void OrbController::Update() {
    if (RemoveIfOutside()) return;
    Scroll(CarParams::speed);
}

void StartBoxController::Update() {
    if (RemoveIfOutside()) return;
    Scroll(CarParams::speed);
}

}  // namespace rb
