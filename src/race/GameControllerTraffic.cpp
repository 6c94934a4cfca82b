// Traffic generation: pairs of objects above the screen, chosen by the round's record.
#include "race/GameController.h"

namespace rb {

void GameController::GenEnemy() {}
int GameController::RandomEnemy() { return 0; }

}  // namespace rb
