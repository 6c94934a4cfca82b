// Home toasts: a one-line notice that rests for 2 s of game time, then slides out to the right
// in 0.3 s and hides. Every toast runs its own slide; an earlier one still hides the notice at
// its own time.
#include "home/HomeController.h"
#include "ui/Toast.h"

namespace rb {

void HomeController::ToastFailed(const std::string& message) { ShowToast(message, ui::TOAST_FAILED_COLOR); }

void HomeController::ToastSuccess(const std::string& message) { ShowToast(message, ui::TOAST_SUCCESS_COLOR); }

void HomeController::ShowToast(const std::string& message, const platform::Color& color) {
    ui::ShowNotice({noticeObj, noticeText, noticeBorder}, message, color);
    StartRoutine(FadeOut(noticeObj, 0.3f, NOTICE_REST, NOTICE_OUT));
}

platform::FrameRoutine HomeController::FadeOut(platform::NodeRef go, float overTime, platform::Vec3 origin,
                                               platform::Vec3 target) {
    return ui::FadeOut(world(), go, overTime, origin, target);
}

}  // namespace rb
