/*
 * Runs the round-passed banner from one routine that derives height and opacity from elapsed game
 * time, so its pace does not depend on the frame rate.
 */
#include "race/PassRoundController.h"

#include "platform/core/World.h"

namespace rb {

void PassRoundController::Start() { StartRoutine(LiveSched()); }

platform::FrameRoutine PassRoundController::LiveSched() {
    constexpr double kDuration = 1.5;
    constexpr float kRise = 3;
    platform::SceneNode& banner = node();
    float y0 = banner.localPosition.y;
    double t0 = world().time().gameTime();
    while (world().time().gameTime() < t0 + kDuration) {
        // Halfway, at 0.75 seconds, f is 0.5: half opaque and 1.5 units up.
        float f = static_cast<float>((world().time().gameTime() - t0) / kDuration);
        if (banner.sprite) banner.sprite->color = {1, 1, 1, 1 - f};
        banner.localPosition.y = y0 + kRise * f;
        co_await platform::NextFrame{};
    }
    world().Destroy(&banner);
}

}  // namespace rb
