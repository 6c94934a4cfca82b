// The race scene's buttons, all on the pause and game-over layer and the dialogs opened from it:
// one table for the shared press-and-release rule (src/ui/ButtonPanel.h).
#include "platform/core/World.h"
#include "race/GameController.h"
#include "ui/NodeSteps.h"

namespace rb {

void GameController::DeclareButtons() {
    // Layers from top to bottom: the rate-us dialog, the coin offer, else the pause layer itself.
    enum Layer : std::size_t { RATE_US, COIN_OFFER, PAUSE };
    buttonPanel.layers = {&rateUs.rateUsDialog, &coinOffer.rewardLayer, nullptr};
    buttonPanel.selected = &selectedObj;
    // The house-ad interstitial covers the screen: nothing under it can be selected.
    buttonPanel.blocked = [] { return PromotionInterstitialShowing(); };
    // A release that runs no handler leaves the selection for a later release over that button.
    buttonPanel.releaseClearsSelection = false;
    // Enter with nothing highlighted on the pause layer: Continue.
    buttonPanel.defaults = {&continueBt};
    // Press feedback: 0.02 right and 0.02 down along the button's own axes; the stars stay put.
    const float d = 0.02f;
    buttonPanel.buttons = {
        {&continueBt, &continuePos, [this] { OnContinueClick(); }, PAUSE, d},
        {&exitBt, &exitPos, [this] { OnExitClick(); }, PAUSE, d},
        {&againBt, &againPos, [this] { OnAgainClick(); }, PAUSE, d},
        {&saveMeBt, &saveMePos, [this] { OnSaveMeClick(); }, PAUSE, d},
        {&addCoinBt, &addCoinPos, [this] { OnAddCoinClick(); }, PAUSE, d},
    };
    coinOffer.AddButtons(buttonPanel, COIN_OFFER, d, [this] { OnRewardVideoBtClick(); },
                         [this] { OnRewardCloseBtClick(); }, [this] { OnAddCoinInviteClick(); });
    promotionIcons.AddButtons(buttonPanel, PAUSE, d, this);
    rateUs.AddButtons(buttonPanel, RATE_US, d, this);
}

// While driving the layer is hidden and the screen belongs to the steering.
void GameController::CheckBtClick() {
    platform::World& w = world();
    // Every frame, so the highlight leaves with the pause layer.
    if (focus.Step(w, buttonPanel, focusHighlight) || !ui::IsShown(pauseLayer)) return;
    auto& input = w.input();
    if (input.pointerDown) buttonPanel.PressAt(w, w.camera().ScreenToWorld(input.pointer));
    else if (input.pointerUp) buttonPanel.ReleaseAt(w, w.camera().ScreenToWorld(input.pointer));
    else if (input.pointerCancel) buttonPanel.Cancel();   // the system took the touch: it presses nothing
}

}  // namespace rb
