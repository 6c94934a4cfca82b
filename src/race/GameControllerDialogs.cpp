// The race scene's rate-us dialog (with the store redirect after a four- or five-star rating)
// and its failure toast.
#include <string>

#include "home/NodeOps.h"
#include "home/StoreLink.h"
#include "home/ToastColors.h"
#include "platform/core/World.h"
#include "race/GameController.h"
#include "state/GameParams.h"

namespace rb {

namespace {

// Thank-you lines of the race scene, by star (stars two and three differ from the home scene's).
const char* const kThanks[5] = {
    "Thank you for your rating!.",
    "Thank you for your rating!",
    "Thank you for your rating!",
    "Thank you for your rating!\nRedirecting to Google Play...",
    "Thank you for your rating!\nRedirecting to Google Play...",
};

}  // namespace

void GameController::RatingDialogActive() {
    for (auto* star : {&star1, &star2, &star3, &star4, &star5}) nodeops::SetSprite(*star, starNoRateSprite);
    nodeops::SetText(ratingThanksText, "Thank you for your rating!.");
    nodeops::SetActive(ratingThanksText, false);
    nodeops::SetSprite(ratingCloseBtText, laterTextSprite);
    nodeops::SetActive(rateUsDialog, true);
    GameParams::rateShown = true;
}

void GameController::OnRatingCloseBtClick() {
    GameParams::PlaySound(clickSound, 0);
    nodeops::SetActive(rateUsDialog, false);
}

void GameController::OnRatingStar1Click() { OnRatingStarClick(1); }
void GameController::OnRatingStar2Click() { OnRatingStarClick(2); }
void GameController::OnRatingStar3Click() { OnRatingStarClick(3); }
void GameController::OnRatingStar4Click() { OnRatingStarClick(4); }
void GameController::OnRatingStar5Click() { OnRatingStarClick(5); }

void GameController::OnRatingStarClick(int n) {
    GameParams::PlaySound(clickSound, 0);
    const platform::NodeRef* stars[] = {&star1, &star2, &star3, &star4, &star5};
    for (int i = 0; i < 5; ++i) nodeops::SetSprite(*stars[i], i < n ? starRatedSprite : starNoRateSprite);
    nodeops::SetText(ratingThanksText, kThanks[n - 1]);
    nodeops::SetActive(ratingThanksText, true);
    nodeops::SetSprite(ratingCloseBtText, doneTextSprite);
    GameParams::doRated = true;
    GameParams::SaveDoRated();
    if (n >= 4) StartRoutine(GotoRateSched(1.0f));
}

// Waits in real time, so the redirect happens even while the game is paused behind the layer.
platform::FrameRoutine GameController::GotoRateSched(float overTime) {
    const double pauseEndTime = world().time().realTime() + overTime;
    while (world().time().realTime() < pauseEndTime) co_await platform::NextFrame{};
    nodeops::SetActive(rateUsDialog, false);
    OpenStorePage(GAME_STORE_ID);
}

void GameController::ToastFailed(const std::string& message) {
    nodeops::SetText(noticeText, message);
    nodeops::SetTextColor(noticeText, TOAST_FAILED_COLOR);
    nodeops::Tint(noticeBorder, TOAST_FAILED_COLOR);
    nodeops::SetActive(noticeObj, true);
    nodeops::SetActive(rewardNoticeObj, false);
}

}  // namespace rb
