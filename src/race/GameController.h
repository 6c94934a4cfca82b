#pragma once
// GameController: runs the race scene. Holds the scene's references, the per-run counters, and
// drives the scene from its per-frame step: back key, buttons, road, traffic, low-petrol warning
// and the video button. The operations are implemented by topic in the GameController*.cpp files;
// what the home scene shares (dialog, toast, coin offer, button rule) lives in src/ui.
#include <array>
#include <string>
#include <vector>

#include "platform/core/AudioRef.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FieldBinder.h"
#include "state/RoundParams.h"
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

// The lane-change choice: (shift or distance, lowest allowed x, highest allowed x).
struct LaneChoice {
    float shift;
    float lowest;
    float highest;
};

// Where traffic generation draws its random numbers; tests put a scripted source here.
struct TrafficRandom {
    virtual ~TrafficRandom() = default;
    virtual float Range(float a, float b) = 0;   // float in [a, b]
    virtual int RangeInt(int a, int b) = 0;      // integer in [a, b)
};

class GameController : public platform::Behaviour, public ui::RateUsHandlers<GameController> {
public:
    // Road-map pieces and transitions.
    platform::NodeRef one1, one2, two1, two2, three1, three2, four1, four2;
    platform::NodeRef one2two, two2three, three2four, four2one;
    // Pause and game-over layer.
    platform::NodeRef pauseLayer, pauseBg, pauseText, gameoverText, scoreObj, scoreText, bestText, totalCoinText,
        saveMeCoinText;
    platform::NodeRef continueBt, exitBt, againBt, saveMeBt, addCoinBt;
    platform::NodeRef player;
    std::vector<platform::TemplateRef> enemys;
    // Progress bar, head-up time text, round banner, bonus flight.
    platform::NodeRef miniPath, miniCar, flagAbove, flagBottom;
    platform::NodeRef timeText;
    // The head-up strip: its panel spans the view; its read-outs shrink to fit a narrow one.
    platform::NodeRef hudPanel, hudReadouts;
    platform::TemplateRef passRoundText;
    platform::NodeRef superman, supermanText;
    // Toast notice.
    platform::NodeRef noticeObj, noticeBorder, noticeText;
    // The nodes both scenes bind alike: the promotion label and icons, the rate-us dialog and the
    // rewarded-video coin layer, each with its buttons' rest positions.
    ui::PromotionIconNodes promotionIcons;
    ui::RateUsNodes rateUs;
    ui::CoinOfferNodes coinOffer;
    // The coin layer's own notice.
    platform::NodeRef rewardNoticeObj, rewardNoticeBorder, rewardNoticeText;

    static constexpr float PASS_ROUND_Y = -1.81f;
    // The video button's tints, the ones both scenes use.
    static constexpr platform::Color REWARD_ACTIVE_BT_COLOR = ui::REWARD_ACTIVE_BT_COLOR;
    static constexpr platform::Color REWARD_DEACTIVE_BT_COLOR = ui::REWARD_DEACTIVE_BT_COLOR;

    void Bind(platform::FieldBinder& b) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Called by the player car.
    void BoomPlayer();
    void GameOver();
    // Called by lane-changing traffic.
    LaneChoice TargetDistanceMove(float x);
    LaneChoice DistanceAndRange(float x);
    // The rewarded-video service's result handler.
    void HandleShowResult(ui::ShowResult result);

    // Read by the trace and tests.
    int stage = 0;
    bool changedStage = false;
    platform::NodeRef maphead, maptail;
    platform::NodeRef lastEnemy;
    platform::NodeRef selectedObj;
    const std::array<RoundParams, 4>* roundList = nullptr;
    RoundParams roundParams;
    int normalNum = 0, mediumAndHardNum = 0, numNeedToPetrol = 0;
    int saveMeCount = 0;
    // Null: the world's random source.
    TrafficRandom* trafficRandom = nullptr;

    // The house-ad interstitial (promotion side): whether it covers the screen, and closing it.
    static bool PromotionInterstitialShowing();
    static void ClosePromotionInterstitial();

    // Layout, road and traffic steps (also called directly by tests).
    void UpdateUIForAllResolution();
    void MapUpdate();
    void MoveToRound1();
    void MoveToRound2();
    void MoveToRound3();
    void MoveToRound4();
    void SwapHeadTail();
    // Keeps on the GPU the road art in use and what can be drawn next (after each road step).
    void KeepRoadArt();
    void UpdateMiniCar();
    platform::FrameRoutine SupermanFly(float overTime);
    void AnnounceLowPetrol();
    void GenEnemy();
    int RandomEnemy();

    // Pause, game over and save-me.
    void OnBackClick();
    void ShowPauseLayer(bool isPause);
    // byPlayer false: an automatic pause, which neither shows nor counts a pause advert.
    void ShowPauseLayer(bool isPause, bool byPlayer);
    void OnContinueClick();
    void OnExitClick();
    void OnAgainClick();
    void OnSaveMeClick();
    int SaveMePrice() const;
    // Button input.
    void CheckBtClick();
    // Toast.
    void ToastFailed(const std::string& message);
    // Rewarded-video coin offer.
    void UpdateVideoRewardBt();
    void ShowRewardLayer(bool visible);
    void OnAddCoinClick();
    void OnRewardCloseBtClick();
    void OnRewardVideoBtClick();
    void OnAddCoinInviteClick();
    void ToastSuccessReward(const std::string& message);
    void ToastFailedReward(const std::string& message);
    // Promotion icons.
    void OnPromotionIcon1Click();
    void OnPromotionIcon2Click();
    void OnPromotionIcon3Click();

    // Rest positions of the pause layer's own buttons.
    platform::Vec3 continuePos, exitPos, againPos, saveMePos, addCoinPos;
    // The controller's six sounds, in the node's order.
    platform::AudioRef boomSound, petrolLowSound, passRoundSound, gameoverSound, clickSound, supermanSound;

private:
    // The layer's buttons, one entry each: node, rest position, handler, layer, press shift.
    void DeclareButtons();
    ui::ButtonPanel buttonPanel;
    // Keys and gamepad: the focus over the panel's buttons and its highlight's template.
    ui::FocusRing focus;
    platform::TemplateRef focusHighlight;
    ui::ViewSize laidOutFor;   // the view the layout steps last ran for
    float timeTextRestX = 0, hudReadoutsRestX = 0;   // the read-outs' places in the scene file
    float hudRestY = 0, hudReadoutsRestY = 0;         // the strip's height in the scene file
    // Set at the end of the first frame: until then a focus loss has no run to pause.
    bool firstFrameDone_ = false;
    // This scene's rate-us dialog: its nodes, the click and the race thank-you lines (the
    // dialog's handlers, RatingDialogActive, OnRatingStar1Click... come with RateUsHandlers).
    friend class ui::RateUsHandlers<GameController>;
    ui::RateUsDialog RateUs() const;
    float RandomRange(float a, float b);
    int RandomRangeInt(int a, int b);
};

}  // namespace rb
