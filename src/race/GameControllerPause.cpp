// Pause, game over and save-me; the race's button input, rate-us dialog and toast.
#include "race/GameController.h"

namespace rb {

void GameController::OnApplicationPause(bool paused) { (void)paused; }
void GameController::BoomPlayer() {}
void GameController::GameOver() {}
void GameController::OnBackClick() {}
void GameController::ShowPauseLayer(bool isPause) { (void)isPause; }
void GameController::OnContinueClick() {}
void GameController::OnExitClick() {}
void GameController::OnAgainClick() {}
void GameController::OnSaveMeClick() {}
int GameController::SaveMePrice() const { return 5; }
void GameController::CheckBtClick() {}
void GameController::RatingDialogActive() {}
void GameController::OnRatingCloseBtClick() {}
void GameController::OnRatingStar1Click() { OnRatingStarClick(1); }
void GameController::OnRatingStar2Click() { OnRatingStarClick(2); }
void GameController::OnRatingStar3Click() { OnRatingStarClick(3); }
void GameController::OnRatingStar4Click() { OnRatingStarClick(4); }
void GameController::OnRatingStar5Click() { OnRatingStarClick(5); }
void GameController::OnRatingStarClick(int n) { (void)n; }
platform::FrameRoutine GameController::GotoRateSched(float overTime) { (void)overTime; co_return; }
void GameController::ToastFailed(const std::string& message) { (void)message; }
void GameController::OnPromotionIcon1Click() {}
void GameController::OnPromotionIcon2Click() {}
void GameController::OnPromotionIcon3Click() {}

}  // namespace rb
