#pragma once
// The rewarded-video coin offer, shared by both scenes: the video button's look, asking the
// service for a video, and the crediting of how it ended. Each scene opens and closes its own
// reward layer and shows the notices in its own way.
//
//   void GameController::OnRewardVideoBtClick() {
//       GameParams::PlaySound(clickSound, 0);
//       ui::ShowRewardedVideo(this);          // later: this->HandleShowResult(result)
//   }
//   void GameController::HandleShowResult(ui::ShowResult result) {
//       ui::CreditVideo(result, {[this](auto& m) { ToastSuccessReward(m); },
//                                [this](auto& m) { ToastFailedReward(m); }, totalCoinText});
//   }
//
// The result handler holds the controller weakly: if its scene was left before the video ended,
// no node is touched, and a finished video still credits and saves its coins.
#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/base/Math.h"
#include "platform/core/SceneNode.h"
#include "platform/services/RewardedVideoService.h"
#include "platform/services/Services.h"
#include "ui/CoinOfferNodes.h"

namespace rb::ui {

// Tint of the video button and its icon while a video is ready (RGB 255, 203, 68)...
inline constexpr platform::Color REWARD_ACTIVE_BT_COLOR{1.0f, 0.79607844f, 0.26666668f, 1.0f};
// ... and while none is (RGB 69, 69, 69).
inline constexpr platform::Color REWARD_DEACTIVE_BT_COLOR{0.27058825f, 0.27058825f, 0.27058825f, 1.0f};

// While the layer is shown: the ready look (tint, coin badge, pressable) or the waiting look
// (grey, waiting text, the button's trigger shape off so it cannot be pressed).
void UpdateVideoRewardBt(const CoinOfferNodes& offer);

// The result of a shown video, as the controllers' HandleShowResult takes it.
enum class ShowResult { Finished, Skipped, Failed };

// How a scene tells the player about a credited or a lost video, and where it shows its coins.
struct RewardNotices {
    std::function<void(const std::string&)> success, failed;
    platform::NodeRef totalCoinText;
};

// Credits a shown video: a finished one adds COINS_PER_VIDEO_ADS coins and saves them; skipped
// and failed ones are logged. With the scene's notices (null: the scene is gone) the player is
// told, and the coin total shows the new value.
void CreditVideo(ShowResult result, const RewardNotices* scene);
inline void CreditVideo(ShowResult result, const RewardNotices& scene) { CreditVideo(result, &scene); }

inline ShowResult ToShowResult(platform::ShowResult r) {
    switch (r) {
        case platform::ShowResult::Finished: return ShowResult::Finished;
        case platform::ShowResult::Skipped: return ShowResult::Skipped;
        case platform::ShowResult::Failed: return ShowResult::Failed;
    }
    return ShowResult::Failed;
}

// Asks the rewarded-video service for a video of the default placement, with the controller's
// HandleShowResult as the result handler. Does nothing without a service.
template <class Controller>
void ShowRewardedVideo(Controller* controller) {
    platform::RewardedVideoService* service = platform::Services::rewarded;
    if (!service) return;
    platform::Ref<Controller> self(controller);
    service->Show(platform::RewardedVideoService::kDefaultPlacement, [self](platform::ShowResult r) {
        ShowResult result = ToShowResult(r);
        if (Controller* c = self.get()) c->HandleShowResult(result);
        else CreditVideo(result, nullptr);
    });
}

}  // namespace rb::ui
