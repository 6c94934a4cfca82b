/*
 * Settles a video result through GameParams and the log alone, so it needs no scene node or
 * controller.
 */
#include "promotion/RewardedVideo.h"

#include "platform/core/Log.h"
#include "state/GameParams.h"

namespace rb {

void CreditVideoWithoutScene(ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            GameParams::AddCoin(GameParams::COINS_PER_VIDEO_ADS);
            // Saving follows the credit so that the stored total includes it.
            GameParams::SaveCoin();
            break;
        case ShowResult::Skipped: platform::Log::Warning("Video was skipped."); break;
        case ShowResult::Failed: platform::Log::Error("Video failed to show."); break;
    }
}

}  // namespace rb
