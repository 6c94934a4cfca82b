// The race scene's rewarded-video coin offer: the reward layer opened from the pause and
// game-over layer, its video button, the crediting of a watched video and the reward notice.
#include <string>

#include "promotion/MyAPIController.h"
#include "promotion/PromotionIcons.h"
#include "race/GameController.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"
#include "ui/Toast.h"

namespace rb {

void GameController::UpdateVideoRewardBt() {
    ui::UpdateVideoRewardBt(coinOffer);
}

void GameController::ShowRewardLayer(bool visible) {
    // Closing the offer during a run brings the promotion icons back (when promotions are on);
    // every other case hides them.
    PromotionIconRow row = IconRow(promotionIcons);
    if (!visible && !GameParams::isGameOver && MyAPIController::IsPromotionEnabled()) RebuildPromotionIcons(row);
    else HidePromotionIcons(row);
    ui::SetActive(coinOffer.rewardLayer, visible);
    ui::SetActive(rewardNoticeObj, false);
}

void GameController::OnAddCoinClick() {
    GameParams::PlaySound(clickSound, 0);
    ShowRewardLayer(true);
}

void GameController::OnRewardCloseBtClick() {
    GameParams::PlaySound(clickSound, 0);
    ShowRewardLayer(false);
}

void GameController::OnRewardVideoBtClick() {
    GameParams::PlaySound(clickSound, 0);
    ui::ShowRewardedVideo(this);
}

// The race scene tells the player with the reward notice on the layer.
void GameController::HandleShowResult(ui::ShowResult result) {
    ui::CreditVideo(result, {[this](const std::string& m) { ToastSuccessReward(m); },
                             [this](const std::string& m) { ToastFailedReward(m); }, totalCoinText});
}

void GameController::OnAddCoinInviteClick() { GameParams::PlaySound(clickSound, 0); }

// The reward notice has no fade-out; showing it hides the general notice.
void GameController::ToastSuccessReward(const std::string& message) {
    ui::ShowNotice({rewardNoticeObj, rewardNoticeText, rewardNoticeBorder}, message, ui::TOAST_SUCCESS_COLOR);
    ui::SetActive(noticeObj, false);
}

void GameController::ToastFailedReward(const std::string& message) {
    ui::ShowNotice({rewardNoticeObj, rewardNoticeText, rewardNoticeBorder}, message, ui::TOAST_FAILED_COLOR);
    ui::SetActive(noticeObj, false);
}

}  // namespace rb
