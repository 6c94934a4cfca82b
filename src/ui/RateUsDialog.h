#pragma once
// The rate-us dialog, shared by both scenes: five stars, a thank-you line and a close button;
// four or five stars send the player to the game's store page one second of real time later.
// The scenes differ only in their click sound and their thank-you lines, which each passes in.
//
//   ui::RateUsDialog HomeController::RateUs() const { return rateUs.Dialog(btClick, &kHomeThanks); }
//   void HomeController::OnRatingStar4Click() { if (ui::RateWithStars(RateUs(), 4)) StartRoutine(GotoRateSched(1.0f)); }
#include <array>

#include "platform/core/AudioRef.h"
#include "platform/core/FrameRoutine.h"
#include "platform/core/SceneNode.h"

namespace platform {
class World;
}

namespace rb::ui {

// The thank-you line shown after a rating of one to five stars (index 0 is one star).
using ThanksTexts = std::array<const char*, 5>;

// The line the dialog opens with (hidden until a star is chosen), in both scenes.
inline constexpr const char* RATING_THANKS_TEXT = "Thank you for your rating!.";

// One scene's dialog: its nodes and sprites, its click sound and its thank-you lines.
struct RateUsDialog {
    platform::NodeRef rateUsDialog, ratingThanksText;
    std::array<platform::NodeRef, 5> stars;
    platform::NodeRef ratingCloseBtText;
    platform::SpriteRef doneTextSprite, laterTextSprite, starRatedSprite, starNoRateSprite;
    platform::AudioRef click;
    const ThanksTexts* thanks = nullptr;
};

// Opens the dialog in its first state: empty stars, no thank-you line, the "later" caption.
// Marks it shown for this process (GameParams::rateShown).
void OpenRateUsDialog(const RateUsDialog& dialog);
// A rating of n stars (1 to 5): clicks, fills the stars up to n, shows the scene's thank-you
// line and the "done" caption, and saves that the player has rated. True for four and five stars:
// the caller then starts the store redirect (RedirectToStore).
bool RateWithStars(const RateUsDialog& dialog, int n);
// Clicks and closes the dialog; nothing is saved.
void CloseRateUsDialog(const RateUsDialog& dialog);
// Waits overTime seconds of real time (it runs on while the game time is stopped), closes the
// dialog and opens the game's store page. Never cancelled: closing the dialog or choosing
// another rating does not stop it.
platform::FrameRoutine RedirectToStore(platform::World& world, platform::NodeRef rateUsDialog, float overTime);

}  // namespace rb::ui
