#include "ui/CoinOffer.h"

#include "platform/base/Log.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"

namespace rb::ui {

void UpdateVideoRewardBt(const CoinOfferNodes& offer) {
    if (!IsShown(offer.rewardLayer)) return;
    platform::RewardedVideoService* service = platform::Services::rewarded;
    bool ready = service && service->IsReady();
    const platform::Color& look = ready ? REWARD_ACTIVE_BT_COLOR : REWARD_DEACTIVE_BT_COLOR;
    Tint(offer.rewardVideoBt, look);
    Tint(offer.rewardVideoIcon, look);
    SetActive(offer.rewardCoinLayer, ready);
    SetActive(offer.rewardWaitingText, !ready);
    // Without a video the button cannot be pressed at all.
    SetShapeEnabled(offer.rewardVideoBt, ready);
}

void CreditVideo(ShowResult result, const RewardNotices* scene) {
    switch (result) {
        case ShowResult::Finished:
            // The notice first, then the coins: added, shown, saved.
            if (scene && scene->success)
                scene->success("Video completed. " + std::to_string(GameParams::COINS_PER_VIDEO_ADS) + " coins added!");
            // Outside the scene checks, so coins count without a scene. Nothing here remembers
            // earlier results: a second call with Finished credits again.
            GameParams::AddCoin(GameParams::COINS_PER_VIDEO_ADS);
            if (scene) SetText(scene->totalCoinText, std::to_string(GameParams::coin));
            GameParams::SaveCoin();
            break;
        case ShowResult::Skipped:
            platform::Log::Warning("Video was skipped.");
            if (scene && scene->failed) scene->failed("Video was skipped.");
            break;
        case ShowResult::Failed:
            platform::Log::Error("Video failed to show.");
            if (scene && scene->failed) scene->failed("Video failed to show.");
            break;
    }
}

}  // namespace rb::ui
