// Creation, first frame, layout and the per-frame step of the race controller.
#include "race/GameController.h"

#include "platform/core/World.h"

namespace rb {

const platform::Color GameController::REWARD_ACTIVE_BT_COLOR{1.0f, 203.0f / 255.0f, 68.0f / 255.0f, 1.0f};
const platform::Color GameController::REWARD_DEACTIVE_BT_COLOR{69.0f / 255.0f, 69.0f / 255.0f, 69.0f / 255.0f, 1.0f};

void GameController::Bind(platform::FieldBinder& b) { (void)b; }
void GameController::Awake() { world().app().targetFrameRate = 60; }
void GameController::Start() {}
void GameController::Update() {}
void GameController::UpdateUIForAllResolution() {}

}  // namespace rb
