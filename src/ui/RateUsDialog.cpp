/*
 * Runs the rate-us dialog in steps that keep no state between calls: opening resets the stars and
 * the caption, a rating fills them in and saves, and its result tells the caller whether to start
 * the redirect as a routine.
 */
#include "ui/RateUsDialog.h"

#include "platform/core/World.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"
#include "ui/StoreLink.h"

namespace rb::ui {

void OpenRateUsDialog(const RateUsDialog& dialog) {
    for (const platform::NodeRef& star : dialog.stars) SetSprite(star, dialog.starNoRateSprite);
    SetText(dialog.ratingThanksText, RATING_THANKS_TEXT);
    SetActive(dialog.ratingThanksText, false);
    SetSprite(dialog.ratingCloseBtText, dialog.laterTextSprite);
    SetActive(dialog.rateUsDialog, true);
    GameParams::rateShown = true;
}

bool RateWithStars(const RateUsDialog& dialog, int n) {
    GameParams::PlaySound(dialog.click, 0);
    for (int i = 0; i < 5; ++i)
        SetSprite(dialog.stars[static_cast<std::size_t>(i)], i < n ? dialog.starRatedSprite : dialog.starNoRateSprite);
    // Entry n - 1 belongs to n stars, so 4 stars read entry 3. Without a table the opening line
    // stays and is only made visible.
    if (dialog.thanks) SetText(dialog.ratingThanksText, (*dialog.thanks)[static_cast<std::size_t>(n - 1)]);
    SetActive(dialog.ratingThanksText, true);
    SetSprite(dialog.ratingCloseBtText, dialog.doneTextSprite);
    GameParams::doRated = true;
    GameParams::SaveDoRated();
    return n >= 4;
}

void CloseRateUsDialog(const RateUsDialog& dialog) {
    GameParams::PlaySound(dialog.click, 0);
    SetActive(dialog.rateUsDialog, false);
}

platform::FrameRoutine RedirectToStore(platform::World& world, platform::NodeRef rateUsDialog, float overTime) {
    // The end time is fixed before the first wait. The routine keeps world by reference, so world
    // must outlive it.
    double pauseEndTime = world.time().realTime() + overTime;
    co_await platform::WaitUntil{[&world, pauseEndTime] { return world.time().realTime() >= pauseEndTime; }};
    SetActive(rateUsDialog, false);
    OpenStorePage(GAME_STORE_ID);
}

}  // namespace rb::ui
