#pragma once
// The game's process-lived state back at its process-start values, as a new process finds it:
// the run values, the saved settings and progress, the car's speeds and the advert utilities.
// Tests share one process, so every fixture that reads or writes that state starts from here.
//
//   void SetUp() override {
//       ResetProcessState();
//       GameParams::rateShown = true;   // then only what this fixture wants otherwise
//   }
#include "promotion/AdmobUtils.h"
#include "state/CarParams.h"
#include "state/DateTime.h"
#include "state/GameParams.h"

namespace rb::test {

inline void ResetProcessState() {
    // Seconds, score, distance, the round's flags, the top speed, game over, start sound.
    GameParams::ResetRunValues();
    // Saved settings and progress at their first-start values, and the process flags.
    GameParams::controlType = GameParams::TOUCH;
    GameParams::sound = true;
    GameParams::bestScore = 0;
    GameParams::coin = 5;
    GameParams::rateShown = false;
    GameParams::doRated = false;
    GameParams::fbList.clear();
    GameParams::expire_at = DateTime::MinValue();
    // Only the player car and its start sequence write these.
    CarParams::speed = 0;
    CarParams::ENEMY_SPEED = 0;
    AdmobUtils::Reset();
}

}  // namespace rb::test
