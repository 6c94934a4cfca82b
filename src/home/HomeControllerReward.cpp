// The rewarded-video coin offer of the home menu: the video service's initialisation, the reward
// layer with its video button, and the crediting of a watched video.
#include <string>

#include "home/HomeController.h"
#include "home/NodeOps.h"
#include "platform/core/Log.h"
#include "platform/services/RewardedVideoService.h"
#include "platform/services/Services.h"
#include "promotion/RewardedVideo.h"
#include "state/GameParams.h"

namespace rb {

using namespace nodeops;

void HomeController::InitVideoAds() {
    if (androidGameId.empty()) {
        platform::Log::Error("Failed to initialize Vidora Ads. Game ID is null or empty.");
        return;
    }
    platform::RewardedVideoService* service = platform::Services::rewarded;
    if (!service || !service->IsSupported()) {
        platform::Log::Warning("Unable to initialize Vidora Ads. Platform not supported.");
        return;
    }
    if (service->IsInitialized()) {
        platform::Log::Info("Vidora Ads is already initialized.");
        return;
    }
    platform::Log::Info("Initialize Vidora Ads using Game ID " + androidGameId + " with Test Mode " +
                        (enableTestMode ? "enabled" : "disabled") + ".");
    service->Initialize(androidGameId, enableTestMode);
}

void HomeController::UpdateVideoRewardBt() {
    if (!IsActive(rewardLayer)) return;
    platform::RewardedVideoService* service = platform::Services::rewarded;
    bool ready = service && service->IsReady();
    const platform::Color& look = ready ? REWARD_ACTIVE_BT_COLOR : REWARD_DEACTIVE_BT_COLOR;
    Tint(rewardVideoBt, look);
    Tint(rewardVideoIcon, look);
    SetActive(rewardCoinLayer, ready);
    SetActive(rewardWaitingText, !ready);
    // Without a video the button cannot be pressed at all.
    SetShapeEnabled(rewardVideoBt, ready);
}

void HomeController::SetActiveRewardLayer(bool b) {
    SetActive(rewardLayer, b);
    SetActive(addCoinBt, !b);
}

void HomeController::OnAddCoinClick() {
    GameParams::PlaySound(btClick, 0);
    SetActiveRewardLayer(true);
}

void HomeController::OnRewardCloseBtClick() {
    GameParams::PlaySound(btClick, 0);
    SetActiveRewardLayer(false);
}

void HomeController::OnRewardVideoBtClick() {
    GameParams::PlaySound(btClick, 0);
    ShowRewardedVideo(this);
}

void HomeController::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            ToastSuccess("Video completed. " + std::to_string(GameParams::COINS_PER_VIDEO_ADS) + " coins added!");
            GameParams::AddCoin(GameParams::COINS_PER_VIDEO_ADS);
            UpdateTotalCoin();
            GameParams::SaveCoin();
            break;
        case ShowResult::Skipped:
            platform::Log::Warning("Video was skipped.");
            ToastFailed("Video was skipped.");
            break;
        case ShowResult::Failed:
            platform::Log::Error("Video failed to show.");
            ToastFailed("Video failed to show.");
            break;
    }
}

}  // namespace rb
