#pragma once
// HomeController: the home menu. Sits on the home scene's controller node; reads the saved
// progress and puts up the adverts when created, lays out and paints the menu on its first
// frame, and routes the back key and the pointer's press and release to the button handlers
// every frame. The handlers are implemented by topic in the HomeController*.cpp files:
//   HomeController.cpp          creation, first frame, layout, per-frame step and button input
//   HomeControllerSettings.cpp  control mode (frame, arrows, mode buttons) and the sound button
//   HomeControllerMenu.cpp      back key, exit dialog, Start and Rate with the label blink
//   HomeControllerRating.cpp    the rate-us dialog (the home click and thank-you lines)
//   HomeControllerToast.cpp     the toast notices
//   HomeControllerPromotion.cpp the exit dialog's icon row and the icon presses
//   HomeControllerReward.cpp    the rewarded-video coin offer
// What the race scene shares (dialog, toast, coin offer, button rule) lives in src/ui.
#include <string>

#include "platform/core/AudioRef.h"
#include "platform/core/Behaviour.h"
#include "platform/base/Math.h"
#include "platform/render/SpriteAsset.h"
#include "ui/ButtonPanel.h"
#include "ui/FocusRing.h"
#include "ui/CoinOffer.h"
#include "ui/CoinOfferNodes.h"
#include "ui/PromotionIconNodes.h"
#include "ui/RateUsDialog.h"
#include "ui/RateUsHandlers.h"
#include "ui/RateUsNodes.h"
#include "ui/ViewSize.h"

namespace rb {

class HomeController : public platform::Behaviour, public ui::RateUsHandlers<HomeController> {
public:
    // Scene references, in the order the menu was designed.
    platform::NodeRef startBt, rateBt, tiltBt, touchBt, soundBt, addCoinBt, arrowLeftBt, arrowRightBt;
    platform::NodeRef controlFrameObj, controlModeText;
    platform::NodeRef noticeObj, noticeText, noticeBorder;
    platform::NodeRef hand, startText, rateText, totalCoinText;
    platform::NodeRef exitDialog, yesBt, noBt;
    platform::SpriteRef soundOn, soundOff;
    // The button pressed and not yet released.
    platform::NodeRef selectedObj;
    // Rest positions of the press-movable buttons, taken on the first frame.
    platform::Vec3 startPos, ratePos, tiltPos, touchPos, soundPos, addCoinPos, yesPos, noPos, arrowLeftPos,
        arrowRightPos;
    // The click: the controller node's own audio source.
    platform::AudioRef btClick;
    // Rewarded-video service settings (configuration: rewardedGameId, rewardedTestMode).
    std::string androidGameId;
    bool enableTestMode = false;
    // The nodes both scenes bind alike: the promotion label and icons, the rate-us dialog and the
    // coin offer (reward layer), each with its buttons' rest positions.
    ui::PromotionIconNodes promotionIcons;
    ui::RateUsNodes rateUs;
    ui::CoinOfferNodes coinOffer;
    // The video button's tints are the ones both scenes use.
    static constexpr platform::Color REWARD_ACTIVE_BT_COLOR = ui::REWARD_ACTIVE_BT_COLOR;
    static constexpr platform::Color REWARD_DEACTIVE_BT_COLOR = ui::REWARD_DEACTIVE_BT_COLOR;

    // Layout constants of the scene content.
    static constexpr platform::Vec3 HAND_AT_START{-1.5f, -1.13f, 0};
    static constexpr platform::Vec3 HAND_AT_RATE{-1.5f, -2.08f, 0};
    // Puts the hand at one of those places, as fitted to the view.
    void PointHand(const platform::Vec3& at);
    static constexpr float CONTROL_FRAME_TOUCH_X = 0;
    static constexpr float CONTROL_FRAME_TILT_X = -6.23f;
    static constexpr platform::Vec3 NOTICE_REST{0, 0, 0};
    static constexpr platform::Vec3 NOTICE_OUT{7.21f, 0, 0};
    static constexpr float READ_RACE_AHEAD_AFTER = 0.5f;   // seconds of the menu before the race's file is read
    // Press shifts: the exit dialog's buttons move less than the others.
    static constexpr float PRESS_SHIFT = 0.02f;
    static constexpr float EXIT_DIALOG_PRESS_SHIFT = 0.015f;

    void Bind(platform::FieldBinder& b) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Layout and coin total.
    void UpdateUIForAllResolution();
    void UpdateTotalCoin();

    // Back key, exit dialog, Start and Rate.
    void OnBackClick();
    void OnStartClick();
    void OnRateClick();
    void OnYesClick();
    void OnNoClick();
    platform::FrameRoutine FlickBtSched(bool isStart);
    platform::FrameRoutine ReadRaceAhead();

    // Control mode and sound.
    void OnTiltClick();
    void OnTouchClick();
    void OnSoundClick();
    void ArrowLeftClick();
    void ArrowRightClick();
    void UpdateControlTypeBt();
    void UpdateSoundBt();
    platform::FrameRoutine MoveControlFrameLeft(float overTime);
    platform::FrameRoutine MoveControlFrameRight(float overTime);

    // Toast notices.
    void ToastFailed(const std::string& message);
    void ToastSuccess(const std::string& message);
    platform::FrameRoutine FadeOut(platform::NodeRef go, float overTime, platform::Vec3 origin, platform::Vec3 target);

    // Promotion icons.
    void OnPromotionIcon1Click();
    void OnPromotionIcon2Click();
    void OnPromotionIcon3Click();

    // Rewarded-video coin offer.
    void OnAddCoinClick();
    void SetActiveRewardLayer(bool b);
    void InitVideoAds();
    void UpdateVideoRewardBt();
    void OnRewardVideoBtClick();
    void OnRewardCloseBtClick();
    // The rewarded-video service's result handler.
    void HandleShowResult(ui::ShowResult result);

private:
    // The menu's buttons, one entry each: node, rest position, handler, layer, press shift.
    void DeclareButtons();
    ui::ButtonPanel buttonPanel;
    // Keys and gamepad: the focus over the panel's buttons and its highlight's template.
    ui::FocusRing focus;
    platform::TemplateRef focusHighlight;
    ui::ViewSize laidOutFor;   // the view the layout steps last ran for
    // This scene's rate-us dialog: its nodes, the click and the home thank-you lines (the
    // dialog's handlers, RatingDialogActive, OnRatingStar1Click... come with RateUsHandlers).
    friend class ui::RateUsHandlers<HomeController>;
    ui::RateUsDialog RateUs() const;
    void ShowToast(const std::string& message, const platform::Color& color);

    // The exit dialog's promotion icon row (shown only when the promotion switch is on).
    void RebuildPromotionIconRow();
};

}  // namespace rb
