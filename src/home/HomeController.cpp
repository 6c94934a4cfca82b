#include "home/HomeController.h"

#include <string>
#include <utility>
#include <vector>

#include "home/NodeOps.h"
#include "platform/core/World.h"
#include "platform/scene/FieldBinder.h"
#include "platform/services/Config.h"
#include "platform/services/Services.h"
#include "promotion/AdmobUtils.h"
#include "promotion/MyAPIController.h"
#include "state/GameParams.h"

namespace rb {

using namespace nodeops;

const platform::Color HomeController::REWARD_ACTIVE_BT_COLOR{1.0f, 0.79607844f, 0.26666668f, 1.0f};
const platform::Color HomeController::REWARD_DEACTIVE_BT_COLOR{0.27058825f, 0.27058825f, 0.27058825f, 1.0f};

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
    b.Node("rewardLayer", rewardLayer);
    b.Node("rewardVideoBt", rewardVideoBt);
    b.Node("rewardFbInviteBt", rewardFbInviteBt);
    b.Node("rewardCloseBt", rewardCloseBt);
    b.Node("rewardVideoIcon", rewardVideoIcon);
    b.Node("rewardCoinLayer", rewardCoinLayer);
    b.Node("rewardWaitingText", rewardWaitingText);
}

void HomeController::Awake() {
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
    UpdateUIForAllResolution();

    startPos = LocalPosition(startBt);
    ratePos = LocalPosition(rateBt);
    tiltPos = LocalPosition(tiltBt);
    touchPos = LocalPosition(touchBt);
    soundPos = LocalPosition(soundBt);
    addCoinPos = LocalPosition(addCoinBt);
    yesPos = LocalPosition(yesBt);
    noPos = LocalPosition(noBt);
    arrowLeftPos = LocalPosition(arrowLeftBt);
    arrowRightPos = LocalPosition(arrowRightBt);
    icon1BtPos = LocalPosition(icon1Bt);
    icon2BtPos = LocalPosition(icon2Bt);
    icon3BtPos = LocalPosition(icon3Bt);
    rewardClosePos = LocalPosition(rewardCloseBt);
    rewardVideoPos = LocalPosition(rewardVideoBt);
    rewardFbInvitePos = LocalPosition(rewardFbInviteBt);
    ratingClosePos = LocalPosition(ratingCloseBt);

    SetText(ratingThanksText, "Thank you for your rating!.");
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
    float h = cam.halfHeight;
    float viewWidth = 2 * h * static_cast<float>(cam.screenWidth) / static_cast<float>(cam.screenHeight);
    float w = label->sprite->sprite->width() * label->localScale.x;
    float v = label->sprite->sprite->height() * label->localScale.y;
    // The label's top-left corner sits on the view's top-left corner on every screen shape.
    platform::Vec3 p = label->worldPosition();
    label->SetWorldPosition({-viewWidth / 2 + w / 2, (2 * h) / 2 - v / 2, p.z});
}

void HomeController::UpdateTotalCoin() { SetText(totalCoinText, std::to_string(GameParams::coin)); }

void HomeController::Update() {
    platform::InputState& in = world().input();
    if (in.backDown) {
        if (MyAPIController::IsPromotionInterstitialShowing()) MyAPIController::DestroyPromotionInterstitial();
        else if (IsActive(rewardLayer)) SetActiveRewardLayer(false);
        else OnBackClick();
        return;
    }
    if (in.pointerDown) {
        PressStep();
        return;
    }
    if (in.pointerUp) {
        ReleaseStep();
        UpdateVideoRewardBt();
        return;
    }
    UpdateVideoRewardBt();
}

void HomeController::PressStep() {
    platform::World& w = world();
    platform::Vec3 point = w.camera().ScreenToWorld(w.input().pointer);

    struct Layer {
        const platform::NodeRef* node;   // null: the main menu, active when no dialog is
        std::vector<const platform::NodeRef*> buttons;
        float shift;
    };
    const Layer layers[] = {
        {&rateUsDialog, {&star1, &star2, &star3, &star4, &star5, &ratingCloseBt}, PRESS_SHIFT},
        {&exitDialog, {&yesBt, &noBt, &icon1Bt, &icon2Bt, &icon3Bt}, EXIT_DIALOG_PRESS_SHIFT},
        {&rewardLayer, {&rewardVideoBt, &rewardFbInviteBt, &rewardCloseBt}, PRESS_SHIFT},
        {nullptr,
         {&startBt, &rateBt, &tiltBt, &touchBt, &soundBt, &addCoinBt, &arrowLeftBt, &arrowRightBt},
         PRESS_SHIFT},
    };

    for (const platform::PointHit& hit : w.physics().OverlapPoint(w, point)) {
        if (!hit.shape) continue;
        // While the house-ad covers the screen no scene button takes a press.
        if (MyAPIController::IsPromotionInterstitialShowing()) return;
        const Layer* active = &layers[3];
        for (const Layer& layer : layers)
            if (layer.node && IsActive(*layer.node)) {
                active = &layer;
                break;
            }
        for (const platform::NodeRef* button : active->buttons) {
            if (button->get() != hit.node) continue;
            selectedObj = hit.node;
            // Stars are selected without moving.
            bool isStar = button == &star1 || button == &star2 || button == &star3 || button == &star4 ||
                          button == &star5;
            if (!isStar) hit.node->Translate({active->shift, -active->shift, 0});
            return;
        }
    }
    UpdateVideoRewardBt();
}

void HomeController::RestoreButtonPositions() {
    const std::pair<const platform::NodeRef*, const platform::Vec3*> rest[] = {
        {&startBt, &startPos},           {&rateBt, &ratePos},
        {&tiltBt, &tiltPos},             {&touchBt, &touchPos},
        {&soundBt, &soundPos},           {&addCoinBt, &addCoinPos},
        {&yesBt, &yesPos},               {&noBt, &noPos},
        {&arrowLeftBt, &arrowLeftPos},   {&arrowRightBt, &arrowRightPos},
        {&icon1Bt, &icon1BtPos},         {&icon2Bt, &icon2BtPos},
        {&icon3Bt, &icon3BtPos},         {&rewardCloseBt, &rewardClosePos},
        {&rewardFbInviteBt, &rewardFbInvitePos}, {&rewardVideoBt, &rewardVideoPos},
        {&ratingCloseBt, &ratingClosePos},
    };
    for (auto& [button, pos] : rest) SetLocalPosition(*button, *pos);
}

void HomeController::ReleaseStep() {
    RestoreButtonPositions();

    using Handler = void (HomeController::*)();
    // The invite button's release only ends the press.
    const std::pair<const platform::NodeRef*, Handler> table[] = {
        {&startBt, &HomeController::OnStartClick},
        {&rateBt, &HomeController::OnRateClick},
        {&tiltBt, &HomeController::OnTiltClick},
        {&touchBt, &HomeController::OnTouchClick},
        {&soundBt, &HomeController::OnSoundClick},
        {&addCoinBt, &HomeController::OnAddCoinClick},
        {&yesBt, &HomeController::OnYesClick},
        {&noBt, &HomeController::OnNoClick},
        {&arrowLeftBt, &HomeController::ArrowLeftClick},
        {&arrowRightBt, &HomeController::ArrowRightClick},
        {&rewardVideoBt, &HomeController::OnRewardVideoBtClick},
        {&rewardCloseBt, &HomeController::OnRewardCloseBtClick},
        {&rewardFbInviteBt, nullptr},
        {&icon1Bt, &HomeController::OnPromotionIcon1Click},
        {&icon2Bt, &HomeController::OnPromotionIcon2Click},
        {&icon3Bt, &HomeController::OnPromotionIcon3Click},
        {&ratingCloseBt, &HomeController::OnRatingCloseBtClick},
        {&star1, &HomeController::OnRatingStar1Click},
        {&star2, &HomeController::OnRatingStar2Click},
        {&star3, &HomeController::OnRatingStar3Click},
        {&star4, &HomeController::OnRatingStar4Click},
        {&star5, &HomeController::OnRatingStar5Click},
    };

    platform::World& w = world();
    platform::Vec3 point = w.camera().ScreenToWorld(w.input().pointer);
    for (const platform::PointHit& hit : w.physics().OverlapPoint(w, point)) {
        if (!hit.shape) continue;
        for (auto& [button, handler] : table) {
            platform::SceneNode* b = button->get();
            if (!b || b != hit.node || b != selectedObj.get()) continue;
            if (handler) (this->*handler)();
            selectedObj.reset();
            break;
        }
    }
    selectedObj.reset();
}

}  // namespace rb
