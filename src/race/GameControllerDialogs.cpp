// The race scene's rate-us dialog (with the store redirect after a four- or five-star rating)
// and its failure toast.
#include <string>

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

void SetSprite(const platform::NodeRef& ref, const platform::SpriteRef& sprite) {
    if (auto* n = ref.get(); n && n->sprite) n->sprite->sprite = sprite;
}

void SetText(const platform::NodeRef& ref, const std::string& text) {
    if (auto* n = ref.get(); n && n->text) n->text->text = text;
}

void SetShown(const platform::NodeRef& ref, bool shown) {
    if (auto* n = ref.get()) n->SetActive(shown);
}

}  // namespace

void GameController::RatingDialogActive() {
    for (auto* star : {&star1, &star2, &star3, &star4, &star5}) SetSprite(*star, starNoRateSprite);
    SetText(ratingThanksText, "Thank you for your rating!.");
    SetShown(ratingThanksText, false);
    SetSprite(ratingCloseBtText, laterTextSprite);
    SetShown(rateUsDialog, true);
    GameParams::rateShown = true;
}

void GameController::OnRatingCloseBtClick() {
    GameParams::PlaySound(clickSound, 0);
    SetShown(rateUsDialog, false);
}

void GameController::OnRatingStar1Click() { OnRatingStarClick(1); }
void GameController::OnRatingStar2Click() { OnRatingStarClick(2); }
void GameController::OnRatingStar3Click() { OnRatingStarClick(3); }
void GameController::OnRatingStar4Click() { OnRatingStarClick(4); }
void GameController::OnRatingStar5Click() { OnRatingStarClick(5); }

void GameController::OnRatingStarClick(int n) {
    GameParams::PlaySound(clickSound, 0);
    const platform::NodeRef* stars[] = {&star1, &star2, &star3, &star4, &star5};
    for (int i = 0; i < 5; ++i) SetSprite(*stars[i], i < n ? starRatedSprite : starNoRateSprite);
    SetText(ratingThanksText, kThanks[n - 1]);
    SetShown(ratingThanksText, true);
    SetSprite(ratingCloseBtText, doneTextSprite);
    GameParams::doRated = true;
    GameParams::SaveDoRated();
    if (n >= 4) StartRoutine(GotoRateSched(1.0f));
}

// Waits in real time, so the redirect happens even while the game is paused behind the layer.
platform::FrameRoutine GameController::GotoRateSched(float overTime) {
    const double pauseEndTime = world().time().realTime() + overTime;
    while (world().time().realTime() < pauseEndTime) co_await platform::NextFrame{};
    SetShown(rateUsDialog, false);
    OpenStorePage(GAME_STORE_ID);
}

void GameController::ToastFailed(const std::string& message) {
    SetText(noticeText, message);
    if (auto* n = noticeText.get(); n && n->text) n->text->color = TOAST_FAILED_COLOR;
    if (auto* n = noticeBorder.get(); n && n->sprite) n->sprite->color = TOAST_FAILED_COLOR;
    SetShown(noticeObj, true);
    SetShown(rewardNoticeObj, false);
}

}  // namespace rb
