// Leaving the home menu: the back key and the exit dialog, Start into the race and Rate into
// the rate-us dialog, each after a short blink of the button's label.
#include "home/HomeController.h"

#include "platform/core/World.h"
#include "platform/behaviours/SafeAreaFit.h"
#include "promotion/AdmobUtils.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"

namespace rb {

using namespace ui;

// The house-ad and the coin offer have had their turn at the back key already.
void HomeController::OnBackClick() {
    if (IsShown(rateUs.rateUsDialog)) {
        OnRatingCloseBtClick();
        return;
    }
    // Rebuilt whether the dialog opens or closes.
    RebuildPromotionIconRow();
    if (platform::SceneNode* dialog = exitDialog.get()) dialog->SetActive(!dialog->activeSelf());
}

void HomeController::OnYesClick() {
    GameParams::PlaySound(btClick, 0);
    SetActive(exitDialog, false);
    world().app().quitRequested = true;
}

void HomeController::OnNoClick() {
    GameParams::PlaySound(btClick, 0);
    SetActive(exitDialog, false);
}

void HomeController::OnStartClick() {
    GameParams::PlaySound(btClick, 0);
    world().PrepareScene(GameParams::GAME_SCENE);   // its art decodes while the button blinks
    StartRoutine(FlickBtSched(true));
}

void HomeController::OnRateClick() {
    GameParams::PlaySound(btClick, 0);
    StartRoutine(FlickBtSched(false));
}

// The hand's places are those of the reference view; the hand keeps to the fitted menu.
void HomeController::PointHand(const platform::Vec3& at) {
    platform::SceneNode* h = hand.get();
    if (auto* fit = h ? h->GetBehaviour<platform::SafeAreaFit>() : nullptr) fit->MoveTo(at);
    else SetLocalPosition(hand, at);
}

// The race's scene file is read once the menu has settled, not in the frame Start is tapped in
// (a slow phone takes tens of milliseconds over it).
platform::FrameRoutine HomeController::ReadRaceAhead() {
    co_await platform::WaitSeconds{READ_RACE_AHEAD_AFTER};
    world().ReadSceneAhead(GameParams::GAME_SCENE);
}

// Points the hand at the button, blinks its label off and on three times in 0.5 s of game time,
// then starts the race or opens the rate-us dialog.
platform::FrameRoutine HomeController::FlickBtSched(bool isStart) {
    platform::NodeRef label = isStart ? startText : rateText;
    PointHand(isStart ? HAND_AT_START : HAND_AT_RATE);
    SetActive(label, false);
    co_await platform::WaitSeconds{0.1f};
    SetActive(label, true);
    co_await platform::WaitSeconds{0.1f};
    SetActive(label, false);
    co_await platform::WaitSeconds{0.1f};
    SetActive(label, true);
    co_await platform::WaitSeconds{0.1f};
    SetActive(label, false);
    co_await platform::WaitSeconds{0.1f};
    SetActive(label, true);
    if (isStart) {
        AdmobUtils::showInterstitial();
        world().LoadScene(GameParams::GAME_SCENE);
    } else {
        RatingDialogActive();
    }
}

}  // namespace rb
