// Road scrolling, rounds, progress marker, bonus flight and the low-petrol warning.
#include "race/GameController.h"

namespace rb {

void GameController::MapUpdate() {}
void GameController::MoveToRound1() {}
void GameController::MoveToRound2() {}
void GameController::MoveToRound3() {}
void GameController::MoveToRound4() {}
void GameController::SwapHeadTail() {}
void GameController::UpdateMiniCar() {}
platform::FrameRoutine GameController::SupermanFly(float overTime) { (void)overTime; co_return; }
void GameController::AnnounceLowPetrol() {}

}  // namespace rb
