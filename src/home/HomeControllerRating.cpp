// The home menu's rate-us dialog: five stars, a thank-you line, and for four or five stars a
// redirect to the game's store page one second of real time later.
#include "home/HomeController.h"
#include "home/NodeOps.h"
#include "home/StoreLink.h"
#include "platform/core/World.h"
#include "state/GameParams.h"

namespace rb {

using namespace nodeops;

namespace {

constexpr const char* kThanks = "Thank you for your rating!.";
constexpr const char* kThanksRedirect = "Thank you for your rating!\nRedirecting to Google Play...";

}  // namespace

void HomeController::RatingDialogActive() {
    for (const platform::NodeRef* star : {&star1, &star2, &star3, &star4, &star5}) SetSprite(*star, starNoRateSprite);
    SetText(ratingThanksText, kThanks);
    SetActive(ratingThanksText, false);
    SetSprite(ratingCloseBtText, laterTextSprite);
    SetActive(rateUsDialog, true);
    GameParams::rateShown = true;
}

void HomeController::OnRatingStar1Click() { OnRatingStarClick(1); }
void HomeController::OnRatingStar2Click() { OnRatingStarClick(2); }
void HomeController::OnRatingStar3Click() { OnRatingStarClick(3); }
void HomeController::OnRatingStar4Click() { OnRatingStarClick(4); }
void HomeController::OnRatingStar5Click() { OnRatingStarClick(5); }

void HomeController::OnRatingStarClick(int n) {
    GameParams::PlaySound(btClick, 0);
    const platform::NodeRef* stars[] = {&star1, &star2, &star3, &star4, &star5};
    for (int i = 0; i < 5; ++i) SetSprite(*stars[i], i < n ? starRatedSprite : starNoRateSprite);
    SetText(ratingThanksText, n >= 4 ? kThanksRedirect : kThanks);
    SetActive(ratingThanksText, true);
    SetSprite(ratingCloseBtText, doneTextSprite);
    GameParams::doRated = true;
    GameParams::SaveDoRated();
    // Never cancelled: closing the dialog or choosing again does not stop a pending redirect.
    if (n >= 4) StartRoutine(GotoRateSched(1.0f));
}

void HomeController::OnRatingCloseBtClick() {
    GameParams::PlaySound(btClick, 0);
    SetActive(rateUsDialog, false);
}

// Waits in real time, so a stopped game clock does not hold the redirect back.
platform::FrameRoutine HomeController::GotoRateSched(float overTime) {
    double pauseEndTime = world().time().realTime() + overTime;
    co_await platform::WaitUntil{[this, pauseEndTime] { return world().time().realTime() >= pauseEndTime; }};
    SetActive(rateUsDialog, false);
    OpenStorePage(GAME_STORE_ID);
}

}  // namespace rb
