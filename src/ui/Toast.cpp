/*
 * Shows a coloured notice at once, and separately runs a frame-by-frame slide that ends by hiding
 * the node.
 */
#include "ui/Toast.h"

#include "platform/core/World.h"
#include "ui/NodeSteps.h"

namespace rb::ui {

void ShowNotice(const Notice& notice, const std::string& message, const platform::Color& color) {
    SetText(notice.text, message);
    SetTextColor(notice.text, color);
    Tint(notice.border, color);
    SetActive(notice.obj, true);
}

platform::FrameRoutine FadeOut(platform::World& world, platform::NodeRef go, float overTime, platform::Vec3 origin,
                               platform::Vec3 target) {
    SetLocalPosition(go, origin);
    co_await platform::WaitSeconds{2.0f};
    double t0 = world.time().gameTime();
    while (world.time().gameTime() < t0 + overTime) {
        float t = static_cast<float>((world.time().gameTime() - t0) / overTime);
        SetLocalPosition(go, platform::Lerp(origin, target, t));
        co_await platform::NextFrame{};
    }
    // The loop's last step stops short of t = 1, so the exact target is set here. An overTime of 0
    // skips the loop, and with it the division.
    SetLocalPosition(go, target);
    SetActive(go, false);
}

}  // namespace rb::ui
