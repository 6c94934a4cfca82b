// The home menu's rate-us dialog (the shared dialog of src/ui with the home click and lines):
// five stars, a thank-you line, and for four or five stars a redirect to the game's store page
// one second of real time later.
#include "home/HomeController.h"
#include "platform/core/World.h"

namespace rb {

namespace {

// The home scene thanks every rating with the same line; four and five stars add the redirect.
constexpr ui::ThanksTexts kHomeThanks = {
    "Thank you for your rating!.",
    "Thank you for your rating!.",
    "Thank you for your rating!.",
    "Thank you for your rating!\nRedirecting to Google Play...",
    "Thank you for your rating!\nRedirecting to Google Play...",
};

}  // namespace

ui::RateUsDialog HomeController::RateUs() const {
    return rateUs.Dialog(btClick, &kHomeThanks);
}

void HomeController::RatingDialogActive() { ui::OpenRateUsDialog(RateUs()); }

void HomeController::OnRatingStar1Click() { OnRatingStarClick(1); }
void HomeController::OnRatingStar2Click() { OnRatingStarClick(2); }
void HomeController::OnRatingStar3Click() { OnRatingStarClick(3); }
void HomeController::OnRatingStar4Click() { OnRatingStarClick(4); }
void HomeController::OnRatingStar5Click() { OnRatingStarClick(5); }

void HomeController::OnRatingStarClick(int n) {
    if (ui::RateWithStars(RateUs(), n)) StartRoutine(GotoRateSched(1.0f));
}

void HomeController::OnRatingCloseBtClick() { ui::CloseRateUsDialog(RateUs()); }

platform::FrameRoutine HomeController::GotoRateSched(float overTime) {
    return ui::RedirectToStore(world(), rateUs.rateUsDialog, overTime);
}

}  // namespace rb
