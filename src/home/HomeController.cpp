#include "home/HomeController.h"

#include <string>

#include "platform/core/World.h"
#include "platform/behaviours/SafeAreaFit.h"
#include "platform/render/ViewLayout.h"
#include "platform/core/FieldBinder.h"
#include "platform/services/Config.h"
#include "platform/services/Services.h"
#include "promotion/AdmobUtils.h"
#include "promotion/MyAPIController.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"

namespace rb {

using namespace ui;

void HomeController::Bind(platform::FieldBinder& b) {
    b.Node("startBt", startBt);
    b.Node("rateBt", rateBt);
    b.Node("tiltBt", tiltBt);
    b.Node("touchBt", touchBt);
    b.Node("soundBt", soundBt);
    b.Node("addCoinBt", addCoinBt);
    b.Node("arrowLeftBt", arrowLeftBt);
    b.Node("arrowRightBt", arrowRightBt);
    b.Node("controlFrameObj", controlFrameObj);
    b.Node("controlModeText", controlModeText);
    b.Node("noticeObj", noticeObj);
    b.Node("noticeText", noticeText);
    b.Node("noticeBorder", noticeBorder);
    b.Node("hand", hand);
    b.Node("startText", startText);
    b.Node("rateText", rateText);
    b.Node("totalCoinText", totalCoinText);
    b.Node("exitDialog", exitDialog);
    b.Node("yesBt", yesBt);
    b.Node("noBt", noBt);
    b.Sprite("soundOn", soundOn);
    b.Sprite("soundOff", soundOff);
    promotionIcons.Bind(b);
    rateUs.Bind(b);
    b.Template("focusHighlight", focusHighlight);
    coinOffer.Bind(b);
}

void HomeController::Awake() {
    // The table stores addresses of members and handlers that look at them only when called, so it
    // can be built before the rest of the set-up.
    DeclareButtons();
    // The rewarded-video service's identifiers are configuration, not code.
    if (platform::Config* config = platform::Services::config) {
        // Without a configuration the identifier stays empty and test mode stays off, as the
        // members are initialised.
        androidGameId = config->GetString("rewardedGameId");
        enableTestMode = config->GetBool("rewardedTestMode", false);
    }

    world().app().targetFrameRate = 60;
    // Runs at every load of the home scene, also on the way back from a race.
    GameParams::GetSaveData();
    AdmobUtils::showAdmobBanner();
    // An interstitial loaded on an earlier visit to this scene may still be waiting, so a new one
    // is requested only when there is none.
    if (!AdmobUtils::isInterstitialLoaded()) AdmobUtils::loadInterstitial();
}

void HomeController::Start() {
    world().app().keepScreenOn = true;
    laidOutFor.Changed(world().camera());
    UpdateUIForAllResolution();

    buttonPanel.TakeRestPositions();

    SetText(rateUs.ratingThanksText, RATING_THANKS_TEXT);
    btClick = platform::TakeAudio(node(), 0);

    UpdateControlTypeBt();
    UpdateSoundBt();
    UpdateTotalCoin();
    InitVideoAds();
    StartRoutine(ReadRaceAhead());
}

// The promotion label's top-left corner sits on the safe area's top-left corner on every screen shape.
void HomeController::UpdateUIForAllResolution() { promotionIcons.PlaceAdsLabel(world().camera()); }

// Shows the total as it stands now; code that changes the coins has to call this again for the
// menu to follow.
void HomeController::UpdateTotalCoin() { SetText(totalCoinText, std::to_string(GameParams::coin)); }

void HomeController::Update() {
    platform::World& w = world();
    platform::InputState& in = w.input();
    // A window that changed shape gets the layout steps again; the buttons fitted to the new view
    // rest where they now stand.
    if (laidOutFor.Changed(w.camera())) {
        platform::SafeAreaFit::RefitAll(w);
        UpdateUIForAllResolution();
        buttonPanel.TakeRestPositions();
    }
    if (in.backDown) {
        if (MyAPIController::IsPromotionInterstitialShowing()) MyAPIController::DestroyPromotionInterstitial();
        else if (IsShown(coinOffer.rewardLayer)) SetActiveRewardLayer(false);
        else OnBackClick();
        return;
    }
    if (focus.Step(w, buttonPanel, focusHighlight)) {
        UpdateVideoRewardBt();
        return;
    }
    if (in.pointerCancel) {
        buttonPanel.Cancel();   // the system took the touch: it presses nothing
        UpdateVideoRewardBt();
        return;
    }
    if (in.pointerDown) {
        // A press that selected a button, or one the house-ad took, ends the frame step.
        if (buttonPanel.PressAt(w, w.camera().ScreenToWorld(in.pointer)) == ButtonPanel::PressResult::Nothing)
            UpdateVideoRewardBt();
        return;
    }
    if (in.pointerUp) {
        buttonPanel.ReleaseAt(w, w.camera().ScreenToWorld(in.pointer));
        UpdateVideoRewardBt();
        return;
    }
    UpdateVideoRewardBt();
}

void HomeController::DeclareButtons() {
    // Layers from top to bottom: the first one shown takes the presses; the main menu when none is.
    enum Layer : std::size_t { RATE_US, EXIT_DIALOG, COIN_OFFER, MENU };
    buttonPanel.layers = {&rateUs.rateUsDialog, &exitDialog, &coinOffer.rewardLayer, nullptr};
    buttonPanel.selected = &selectedObj;
    // While the house-ad covers the screen no scene button takes a press.
    buttonPanel.blocked = [] { return MyAPIController::IsPromotionInterstitialShowing(); };
    buttonPanel.releaseClearsSelection = true;
    // Enter with nothing highlighted: Start on the menu, No in the exit dialog.
    buttonPanel.defaults = {&startBt, &noBt};
    const float d = PRESS_SHIFT, e = EXIT_DIALOG_PRESS_SHIFT;
    buttonPanel.buttons = {
        {&startBt, &startPos, [this] { OnStartClick(); }, MENU, d},
        {&rateBt, &ratePos, [this] { OnRateClick(); }, MENU, d},
        {&tiltBt, &tiltPos, [this] { OnTiltClick(); }, MENU, d},
        {&touchBt, &touchPos, [this] { OnTouchClick(); }, MENU, d},
        {&soundBt, &soundPos, [this] { OnSoundClick(); }, MENU, d},
        {&addCoinBt, &addCoinPos, [this] { OnAddCoinClick(); }, MENU, d},
        {&yesBt, &yesPos, [this] { OnYesClick(); }, EXIT_DIALOG, e},
        {&noBt, &noPos, [this] { OnNoClick(); }, EXIT_DIALOG, e},
        {&arrowLeftBt, &arrowLeftPos, [this] { ArrowLeftClick(); }, MENU, d},
        {&arrowRightBt, &arrowRightPos, [this] { ArrowRightClick(); }, MENU, d},
    };
    coinOffer.AddButtons(buttonPanel, COIN_OFFER, d, [this] { OnRewardVideoBtClick(); },
                         [this] { OnRewardCloseBtClick(); }, nullptr);   // the invite's release only ends the press
    promotionIcons.AddButtons(buttonPanel, EXIT_DIALOG, e, this);
    rateUs.AddButtons(buttonPanel, RATE_US, d, this);
}

}  // namespace rb
