// The race scene's rewarded-video coin offer: the reward layer opened from the pause and
// game-over layer, its video button, the crediting of a watched video and the reward notice.
#include <string>

#include "platform/core/Log.h"
#include "platform/services/RewardedVideoService.h"
#include "platform/services/Services.h"
#include "promotion/MyAPIController.h"
#include "promotion/PromotionIcons.h"
#include "promotion/RewardedVideo.h"
#include "race/GameController.h"
#include "state/GameParams.h"

namespace rb {

namespace {

// Reward notice colours, for its text and its border alike.
constexpr platform::Color kRewardSuccessColor{51.0f / 255.0f, 1.0f, 235.0f / 255.0f, 1.0f};
constexpr platform::Color kRewardFailedColor{1.0f, 133.0f / 255.0f, 133.0f / 255.0f, 1.0f};

void SetShown(const platform::NodeRef& ref, bool shown) {
    if (auto* n = ref.get()) n->SetActive(shown);
}

void Tint(const platform::NodeRef& ref, const platform::Color& c) {
    if (auto* n = ref.get(); n && n->sprite) n->sprite->color = c;
}

bool VideoReady() {
    platform::RewardedVideoService* service = platform::Services::rewarded;
    return service && service->IsReady();
}

}  // namespace

void GameController::UpdateVideoRewardBt() {
    platform::SceneNode* layer = rewardLayer.get();
    if (!layer || !layer->activeInHierarchy()) return;
    bool ready = VideoReady();
    const platform::Color& look = ready ? REWARD_ACTIVE_BT_COLOR : REWARD_DEACTIVE_BT_COLOR;
    Tint(rewardVideoBt, look);
    Tint(rewardVideoIcon, look);
    SetShown(rewardCoinLayer, ready);
    SetShown(rewardWaitingText, !ready);
    // Without a video the button cannot be pressed at all.
    if (auto* bt = rewardVideoBt.get(); bt && bt->shape) bt->shape->enabled = ready;
}

void GameController::ShowRewardLayer(bool visible) {
    // Closing the offer during a run brings the promotion icons back (when promotions are on);
    // every other case hides them.
    PromotionIconRow row{promotionComponents, {icon1Bt, icon2Bt, icon3Bt}, {icon1, icon2, icon3}};
    if (!visible && !GameParams::isGameOver && MyAPIController::IsPromotionEnabled()) RebuildPromotionIcons(row);
    else HidePromotionIcons(row);
    SetShown(rewardLayer, visible);
    SetShown(rewardNoticeObj, false);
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
    ShowRewardedVideo(this);
}

void GameController::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            ToastSuccessReward("Video completed. " + std::to_string(GameParams::COINS_PER_VIDEO_ADS) + " coins added!");
            GameParams::AddCoin(GameParams::COINS_PER_VIDEO_ADS);
            if (auto* t = totalCoinText.get(); t && t->text) t->text->text = std::to_string(GameParams::coin);
            GameParams::SaveCoin();
            break;
        case ShowResult::Skipped:
            platform::Log::Warning("Video was skipped.");
            ToastFailedReward("Video was skipped.");
            break;
        case ShowResult::Failed:
            platform::Log::Error("Video failed to show.");
            ToastFailedReward("Video failed to show.");
            break;
    }
}

void GameController::OnAddCoinInviteClick() { GameParams::PlaySound(clickSound, 0); }

void GameController::ToastSuccessReward(const std::string& message) {
    if (auto* t = rewardNoticeText.get(); t && t->text) {
        t->text->text = message;
        t->text->color = kRewardSuccessColor;
    }
    Tint(rewardNoticeBorder, kRewardSuccessColor);
    SetShown(rewardNoticeObj, true);
    SetShown(noticeObj, false);
}

void GameController::ToastFailedReward(const std::string& message) {
    if (auto* t = rewardNoticeText.get(); t && t->text) {
        t->text->text = message;
        t->text->color = kRewardFailedColor;
    }
    Tint(rewardNoticeBorder, kRewardFailedColor);
    SetShown(rewardNoticeObj, true);
    SetShown(noticeObj, false);
}

}  // namespace rb
