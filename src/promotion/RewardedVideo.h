#pragma once
// How a scene controller asks for a rewarded video and hears how it ended.
//
//   void GameController::OnRewardVideoBtClick() {
//       GameParams::PlaySound(clickSound, 0);
//       ShowRewardedVideo(this);          // later: this->HandleShowResult(result)
//   }
//
// The result handler holds the controller weakly: if its scene was left before the video ended,
// no node is touched, and a finished video still credits and saves its coins.
#include "platform/core/Behaviour.h"
#include "platform/services/RewardedVideoService.h"
#include "platform/services/Services.h"

namespace rb {

// The result of a shown video, as the controllers' HandleShowResult takes it.
enum class ShowResult { Finished, Skipped, Failed };

inline ShowResult ToShowResult(platform::ShowResult r) {
    switch (r) {
        case platform::ShowResult::Finished: return ShowResult::Finished;
        case platform::ShowResult::Skipped: return ShowResult::Skipped;
        case platform::ShowResult::Failed: return ShowResult::Failed;
    }
    return ShowResult::Failed;
}

// The crediting part of HandleShowResult for a result whose controller is gone: a finished video
// adds COINS_PER_VIDEO_ADS coins and saves them; the others are logged.
void CreditVideoWithoutScene(ShowResult result);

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
        else CreditVideoWithoutScene(result);
    });
}

}  // namespace rb
