// The race scene's rewarded-video coin offer.
#include "race/GameController.h"

namespace rb {

void GameController::HandleShowResult(ShowResult result) { (void)result; }
void GameController::UpdateVideoRewardBt() {}
void GameController::ShowRewardLayer(bool visible) { (void)visible; }
void GameController::OnAddCoinClick() {}
void GameController::OnRewardCloseBtClick() {}
void GameController::OnRewardVideoBtClick() {}
void GameController::OnAddCoinInviteClick() {}
void GameController::ToastSuccessReward(const std::string& message) { (void)message; }
void GameController::ToastFailedReward(const std::string& message) { (void)message; }

}  // namespace rb
