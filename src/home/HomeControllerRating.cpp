// The home menu's rate-us dialog: the shared dialog of src/ui with the home click and lines.
#include "home/HomeController.h"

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

ui::RateUsDialog HomeController::RateUs() const { return rateUs.Dialog(btClick, &kHomeThanks); }

}  // namespace rb
