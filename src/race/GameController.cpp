// Creation, first frame, layout and the per-frame step of the race controller.
#include "race/GameController.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/ViewLayout.h"
#include "promotion/MyAPIController.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"

namespace rb {

bool GameController::PromotionInterstitialShowing() { return MyAPIController::IsPromotionInterstitialShowing(); }
void GameController::ClosePromotionInterstitial() { MyAPIController::DestroyPromotionInterstitial(); }

void GameController::Bind(platform::FieldBinder& b) {
    b.Node("one1", one1);
    b.Node("one2", one2);
    b.Node("two1", two1);
    b.Node("two2", two2);
    b.Node("three1", three1);
    b.Node("three2", three2);
    b.Node("four1", four1);
    b.Node("four2", four2);
    b.Node("one2two", one2two);
    b.Node("two2three", two2three);
    b.Node("three2four", three2four);
    b.Node("four2one", four2one);

    b.Node("pauseLayer", pauseLayer);
    b.Node("pauseBg", pauseBg);
    b.Node("pauseText", pauseText);
    b.Node("gameoverText", gameoverText);
    b.Node("scoreObj", scoreObj);
    b.Node("scoreText", scoreText);
    b.Node("bestText", bestText);
    b.Node("totalCoinText", totalCoinText);
    b.Node("saveMeCoinText", saveMeCoinText);
    b.Node("continueBt", continueBt);
    b.Node("exitBt", exitBt);
    b.Node("againBt", againBt);
    b.Node("saveMeBt", saveMeBt);
    b.Node("addCoinBt", addCoinBt);

    b.Node("player", player);
    b.Templates("enemys", enemys);

    b.Node("miniPath", miniPath);
    b.Node("miniCar", miniCar);
    b.Node("flagAbove", flagAbove);
    b.Node("flagBottom", flagBottom);
    b.Node("timeText", timeText);
    b.Node("hudPanel", hudPanel);
    b.Node("hudReadouts", hudReadouts);
    b.Template("passRoundText", passRoundText);
    b.Template("focusHighlight", focusHighlight);
    b.Node("superman", superman);
    b.Node("supermanText", supermanText);

    b.Node("noticeObj", noticeObj);
    b.Node("noticeBorder", noticeBorder);
    b.Node("noticeText", noticeText);

    promotionIcons.Bind(b);
    rateUs.Bind(b);
    coinOffer.Bind(b);
    b.Node("rewardNoticeObj", rewardNoticeObj);
    b.Node("rewardNoticeBorder", rewardNoticeBorder);
    b.Node("rewardNoticeText", rewardNoticeText);
}

void GameController::Awake() {
    DeclareButtons();
    world().app().targetFrameRate = 60;
}

void GameController::Start() {
    // The run starts on map one, one1 below one2.
    maphead = one1;
    maptail = one2;
    KeepRoadArt();

    if (auto* t = timeText.get()) timeTextRestX = t->localPosition.x;
    if (auto* r = hudReadouts.get()) {
        hudReadoutsRestX = r->localPosition.x;
        hudReadoutsRestY = r->localPosition.y;
    }
    if (auto* panel = hudPanel.get(); panel && panel->parent()) hudRestY = panel->parent()->localPosition.y;
    laidOutFor.Changed(world().camera());
    UpdateUIForAllResolution();

    // Rest positions after the layout, so they are the adapted ones.
    buttonPanel.TakeRestPositions();

    // The controller's own sounds, in the order the node carries them.
    boomSound = platform::TakeAudio(node(), 0);
    petrolLowSound = platform::TakeAudio(node(), 1);
    passRoundSound = platform::TakeAudio(node(), 2);
    gameoverSound = platform::TakeAudio(node(), 3);
    clickSound = platform::TakeAudio(node(), 4);
    supermanSound = platform::TakeAudio(node(), 5);

    roundList = &GameParams::round0;
    roundParams = (*roundList)[0];

    ui::SetText(rateUs.ratingThanksText, "Thank you for your rating! We\nwill try to improve the game\nbetter.");
    firstFrameDone_ = true;
}

void GameController::Update() {
    // A window that changed shape gets the layout steps again.
    if (laidOutFor.Changed(world().camera())) UpdateUIForAllResolution();
    if (world().input().backDown) {
        if (PromotionInterstitialShowing()) ClosePromotionInterstitial();
        else OnBackClick();
        return;
    }
    CheckBtClick();
    if (!player) return;
    MapUpdate();
    KeepRoadArt();
    GenEnemy();
    AnnounceLowPetrol();
    UpdateVideoRewardBt();
}

void GameController::UpdateUIForAllResolution() {
    const platform::Camera& cam = world().camera();
    float h = cam.halfHeight;
    float W = static_cast<float>(cam.screenWidth), H = static_cast<float>(cam.screenHeight);
    float edge = (0 - 2 * h * W / H) * 0.5f;
    // Buttons and read-outs keep out of a notch or a home indicator; the road still fills the view.
    const platform::SafeRect safe = platform::SafeWorldRect(cam);

    // The progress bar and its parts stand half the bar's width right of the left edge.
    platform::SceneNode* path = miniPath.get();
    if (path && path->sprite && path->sprite->sprite) {
        float x = safe.left + (path->sprite->sprite->width() * path->localScale.x) * 0.5f;
        for (const platform::NodeRef* ref : {&miniPath, &miniCar, &flagAbove, &flagBottom})
            if (auto* n = ref->get()) n->localPosition.x = x;
    }

    // The head-up strip: the panel spans the view's width and reaches up over the top inset; the
    // strip hangs from the top of the safe area; the read-outs keep their 9:16 size and places
    // where the safe area is at least that wide and shrink together toward the middle where it
    // is narrower (the one fitting rule), so the fuel icon and the sixth score digit stay on screen.
    const float viewWidth = -2 * edge;
    const float topInset = h - safe.top;
    if (auto* panel = hudPanel.get(); panel && panel->sprite && panel->sprite->sprite) {
        const float panelHeight = panel->sprite->sprite->height();
        panel->localScale.x = viewWidth / panel->sprite->sprite->width();
        panel->localScale.y = panelHeight > 0 ? (panelHeight + topInset) / panelHeight : 1;
        panel->localPosition.y = topInset / 2;
        if (platform::SceneNode* strip = panel->parent()) strip->localPosition.y = hudRestY - topInset;
    }
    if (auto* r = hudReadouts.get()) r->localPosition.y = hudReadoutsRestY - topInset;
    const float k = platform::FitScale(cam);
    if (auto* t = timeText.get()) {
        t->localScale = {k, k, 1};
        t->localPosition.x = (safe.left + safe.right) / 2 + timeTextRestX * k;
    }
    if (auto* r = hudReadouts.get()) {
        r->localScale = {k, k, 1};
        r->localPosition.x = (safe.left + safe.right) / 2 + hudReadoutsRestX * k;
    }

    // The promotion label's top-left corner touches the safe area's top-left corner (the view's
    // when nothing covers it).
    promotionIcons.PlaceAdsLabel(cam);
}

}  // namespace rb
