// Home toasts: a one-line notice that rests for 2 s of game time, then slides out to the right
// in 0.3 s and hides. Every toast runs its own slide; an earlier one still hides the notice at
// its own time.
#include "home/HomeController.h"
#include "home/NodeOps.h"
#include "home/ToastColors.h"
#include "platform/core/World.h"

namespace rb {

using namespace nodeops;

void HomeController::ToastFailed(const std::string& message) { ShowToast(message, TOAST_FAILED_COLOR); }

void HomeController::ToastSuccess(const std::string& message) { ShowToast(message, TOAST_SUCCESS_COLOR); }

void HomeController::ShowToast(const std::string& message, const platform::Color& color) {
    SetText(noticeText, message);
    SetTextColor(noticeText, color);
    Tint(noticeBorder, color);
    SetActive(noticeObj, true);
    StartRoutine(FadeOut(noticeObj, 0.3f, NOTICE_REST, NOTICE_OUT));
}

platform::FrameRoutine HomeController::FadeOut(platform::NodeRef go, float overTime, platform::Vec3 origin,
                                               platform::Vec3 target) {
    SetLocalPosition(go, origin);
    co_await platform::WaitSeconds{2.0f};
    double t0 = world().time().gameTime();
    while (world().time().gameTime() < t0 + overTime) {
        float t = static_cast<float>((world().time().gameTime() - t0) / overTime);
        SetLocalPosition(go, platform::Lerp(origin, target, t));
        co_await platform::NextFrame{};
    }
    SetLocalPosition(go, target);
    SetActive(go, false);
}

}  // namespace rb
