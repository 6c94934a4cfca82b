// The rewarded-video coin offer of the home menu: the video service's initialisation, the reward
// layer with its video button, and the crediting of a watched video.
#include <string>

#include "home/HomeController.h"
#include "platform/base/Log.h"
#include "platform/services/RewardedVideoService.h"
#include "platform/services/Services.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"

namespace rb {

using namespace ui;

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
    ui::UpdateVideoRewardBt(coinOffer);
}

void HomeController::SetActiveRewardLayer(bool b) {
    SetActive(coinOffer.rewardLayer, b);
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

// The home scene tells the player with its sliding toasts.
void HomeController::HandleShowResult(ShowResult result) {
    CreditVideo(result, {[this](const std::string& m) { ToastSuccess(m); },
                         [this](const std::string& m) { ToastFailed(m); }, totalCoinText});
}

}  // namespace rb
