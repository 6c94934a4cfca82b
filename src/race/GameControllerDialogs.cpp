// The race scene's rate-us dialog (the shared dialog of src/ui with the race click and lines,
// its redirect running on while the game is paused behind the layer) and its failure toast.
#include <string>

#include "platform/core/World.h"
#include "race/GameController.h"
#include "ui/NodeSteps.h"
#include "ui/Toast.h"

namespace rb {

namespace {

// Thank-you lines of the race scene, by star (stars two and three differ from the home scene's).
constexpr ui::ThanksTexts kRaceThanks = {
    "Thank you for your rating!.",
    "Thank you for your rating!",
    "Thank you for your rating!",
    "Thank you for your rating!\nRedirecting to Google Play...",
    "Thank you for your rating!\nRedirecting to Google Play...",
};

}  // namespace

ui::RateUsDialog GameController::RateUs() const { return rateUs.Dialog(clickSound, &kRaceThanks); }

// The race toast has no timer: it stays until the pause layer is shown again or a reward
// notice replaces it.
void GameController::ToastFailed(const std::string& message) {
    ui::ShowNotice({noticeObj, noticeText, noticeBorder}, message, ui::TOAST_FAILED_COLOR);
    ui::SetActive(rewardNoticeObj, false);
}

}  // namespace rb
