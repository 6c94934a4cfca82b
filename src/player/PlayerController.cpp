#include "player/PlayerController.h"

namespace rb {

void PlayerController::AddScore(int scr) { (void)scr; }

}  // namespace rb
