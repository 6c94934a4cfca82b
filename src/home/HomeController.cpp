#include "home/HomeController.h"

#include <string>

#include "platform/core/World.h"
#include "platform/render/SafeAreaFit.h"
#include "platform/render/ViewLayout.h"
#include "platform/scene/FieldBinder.h"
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
    b.Node("promotionAdsLabel", promotionAdsLabel);
    b.Node("promotionComponents", promotionComponents);
    b.Node("icon1Bt", icon1Bt);
    b.Node("icon2Bt", icon2Bt);
    b.Node("icon3Bt", icon3Bt);
    b.Node("icon1", icon1);
    b.Node("icon2", icon2);
    b.Node("icon3", icon3);
    b.Node("rateUsDialog", rateUsDialog);
    b.Node("ratingThanksText", ratingThanksText);
    b.Node("star1", star1);
    b.Node("star2", star2);
    b.Node("star3", star3);
    b.Node("star4", star4);
    b.Node("star5", star5);
    b.Node("ratingCloseBt", ratingCloseBt);
    b.Node("ratingCloseBtText", ratingCloseBtText);
    b.Sprite("doneTextSprite", doneTextSprite);
    b.Sprite("laterTextSprite", laterTextSprite);
    b.Sprite("starRatedSprite", starRatedSprite);
    b.Sprite("starNoRateSprite", starNoRateSprite);
    b.Template("focusHighlight", focusHighlight);
    b.Node("rewardLayer", rewardLayer);
    b.Node("rewardVideoBt", rewardVideoBt);
    b.Node("rewardFbInviteBt", rewardFbInviteBt);
    b.Node("rewardCloseBt", rewardCloseBt);
    b.Node("rewardVideoIcon", rewardVideoIcon);
    b.Node("rewardCoinLayer", rewardCoinLayer);
    b.Node("rewardWaitingText", rewardWaitingText);
}

void HomeController::Awake() {
    DeclareButtons();
    // The rewarded-video service's identifiers are configuration, not code.
    if (platform::Config* config = platform::Services::config) {
        androidGameId = config->GetString("rewardedGameId");
        enableTestMode = config->GetBool("rewardedTestMode", false);
    }

    world().app().targetFrameRate = 60;
    // Runs at every load of the home scene, also on the way back from a race.
    GameParams::GetSaveData();
    AdmobUtils::showAdmobBanner();
    if (!AdmobUtils::isInterstitialLoaded()) AdmobUtils::loadInterstitial();
}

void HomeController::Start() {
    world().app().keepScreenOn = true;
    laidOutFor.Changed(world().camera());
    UpdateUIForAllResolution();

    buttonPanel.TakeRestPositions();

    SetText(ratingThanksText, RATING_THANKS_TEXT);
    btClick = platform::TakeAudio(node(), 0);

    UpdateControlTypeBt();
    UpdateSoundBt();
    UpdateTotalCoin();
    InitVideoAds();
}

void HomeController::UpdateUIForAllResolution() {
    platform::SceneNode* label = promotionAdsLabel.get();
    if (!label || !label->sprite || !label->sprite->sprite) return;
    const platform::Camera& cam = world().camera();
    // The safe area is the whole view unless a notch or a home indicator covers part of it.
    const platform::SafeRect safe = platform::SafeWorldRect(cam);
    float w = label->sprite->sprite->width() * label->localScale.x;
    float v = label->sprite->sprite->height() * label->localScale.y;
    // The label's top-left corner sits on the safe area's top-left corner on every screen shape.
    platform::Vec3 p = label->worldPosition();
    label->SetWorldPosition({safe.left + w / 2, safe.top - v / 2, p.z});
}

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
        else if (IsShown(rewardLayer)) SetActiveRewardLayer(false);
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
    buttonPanel.layers = {&rateUsDialog, &exitDialog, &rewardLayer, nullptr};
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
        {&rewardVideoBt, &rewardVideoPos, [this] { OnRewardVideoBtClick(); }, COIN_OFFER, d},
        {&rewardCloseBt, &rewardClosePos, [this] { OnRewardCloseBtClick(); }, COIN_OFFER, d},
        {&rewardFbInviteBt, &rewardFbInvitePos, nullptr, COIN_OFFER, d},   // its release only ends the press
        {&icon1Bt, &icon1BtPos, [this] { OnPromotionIcon1Click(); }, EXIT_DIALOG, e},
        {&icon2Bt, &icon2BtPos, [this] { OnPromotionIcon2Click(); }, EXIT_DIALOG, e},
        {&icon3Bt, &icon3BtPos, [this] { OnPromotionIcon3Click(); }, EXIT_DIALOG, e},
        {&ratingCloseBt, &ratingClosePos, [this] { OnRatingCloseBtClick(); }, RATE_US, d},
        {&star1, nullptr, [this] { OnRatingStar1Click(); }, RATE_US, 0},
        {&star2, nullptr, [this] { OnRatingStar2Click(); }, RATE_US, 0},
        {&star3, nullptr, [this] { OnRatingStar3Click(); }, RATE_US, 0},
        {&star4, nullptr, [this] { OnRatingStar4Click(); }, RATE_US, 0},
        {&star5, nullptr, [this] { OnRatingStar5Click(); }, RATE_US, 0},
    };
}

}  // namespace rb
