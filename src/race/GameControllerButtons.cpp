// The race scene's buttons: press selects a button of the layer on top and nudges it, release
// puts every button back and runs the handler only over the button the press selected.
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "race/GameController.h"

namespace rb {

namespace {

// Press feedback: 0.02 right and 0.02 down along the button's own axes.
const platform::Vec3 kPressShift{0.02f, -0.02f, 0};

bool Shown(const platform::NodeRef& ref) {
    auto* n = ref.get();
    return n && n->activeSelf();
}

bool Is(const platform::NodeRef& ref, const platform::SceneNode* node) { return node && ref.get() == node; }

// The press step: select a button of the layer on top and nudge it (stars stay put).
void Press(GameController& gc, const platform::Vec3& at) {
    for (const platform::PointHit& hit : gc.world().physics().OverlapPoint(gc.world(), at)) {
        if (!hit.shape) continue;
        // The house-ad interstitial covers the screen: nothing under it can be selected.
        if (GameController::PromotionInterstitialShowing()) return;

        // The first layer that is shown takes the press; buttons of other layers cannot be pressed.
        if (Shown(gc.rateUsDialog)) {
            for (auto* star : {&gc.star1, &gc.star2, &gc.star3, &gc.star4, &gc.star5}) {
                if (Is(*star, hit.node)) {
                    gc.selectedObj = hit.node;
                    return;
                }
            }
            if (Is(gc.ratingCloseBt, hit.node)) {
                gc.selectedObj = hit.node;
                hit.node->Translate(kPressShift);
                return;
            }
            continue;
        }
        std::vector<const platform::NodeRef*> layer;
        if (Shown(gc.rewardLayer))
            layer = {&gc.rewardVideoBt, &gc.rewardFbInviteBt, &gc.rewardCloseBt};
        else
            layer = {&gc.continueBt, &gc.exitBt, &gc.againBt, &gc.saveMeBt,
                     &gc.addCoinBt,  &gc.icon1Bt, &gc.icon2Bt, &gc.icon3Bt};
        for (auto* bt : layer) {
            if (Is(*bt, hit.node)) {
                gc.selectedObj = hit.node;
                hit.node->Translate(kPressShift);
                return;
            }
        }
    }
    // No button of the layer on top was hit: the earlier selection stays.
}

// The release step: every button back to rest, then the handler of the selected button if the
// release is over it.
void Release(GameController& gc, const platform::Vec3& at) {
    const std::pair<const platform::NodeRef*, const platform::Vec3*> rests[] = {
        {&gc.continueBt, &gc.continuePos},
        {&gc.exitBt, &gc.exitPos},
        {&gc.againBt, &gc.againPos},
        {&gc.saveMeBt, &gc.saveMePos},
        {&gc.addCoinBt, &gc.addCoinPos},
        {&gc.rewardCloseBt, &gc.rewardClosePos},
        {&gc.rewardFbInviteBt, &gc.rewardFbInvitePos},
        {&gc.rewardVideoBt, &gc.rewardVideoPos},
        {&gc.icon1Bt, &gc.icon1BtPos},
        {&gc.icon2Bt, &gc.icon2BtPos},
        {&gc.icon3Bt, &gc.icon3BtPos},
        {&gc.ratingCloseBt, &gc.ratingClosePos},
    };
    for (auto& [bt, pos] : rests)
        if (auto* n = bt->get()) n->localPosition = *pos;

    using Handler = void (GameController::*)();
    const std::pair<const platform::NodeRef*, Handler> table[] = {
        {&gc.continueBt, &GameController::OnContinueClick},
        {&gc.exitBt, &GameController::OnExitClick},
        {&gc.againBt, &GameController::OnAgainClick},
        {&gc.saveMeBt, &GameController::OnSaveMeClick},
        {&gc.addCoinBt, &GameController::OnAddCoinClick},
        {&gc.rewardVideoBt, &GameController::OnRewardVideoBtClick},
        {&gc.rewardCloseBt, &GameController::OnRewardCloseBtClick},
        {&gc.rewardFbInviteBt, &GameController::OnAddCoinInviteClick},
        {&gc.icon1Bt, &GameController::OnPromotionIcon1Click},
        {&gc.icon2Bt, &GameController::OnPromotionIcon2Click},
        {&gc.icon3Bt, &GameController::OnPromotionIcon3Click},
        {&gc.ratingCloseBt, &GameController::OnRatingCloseBtClick},
        {&gc.star1, &GameController::OnRatingStar1Click},
        {&gc.star2, &GameController::OnRatingStar2Click},
        {&gc.star3, &GameController::OnRatingStar3Click},
        {&gc.star4, &GameController::OnRatingStar4Click},
        {&gc.star5, &GameController::OnRatingStar5Click},
    };
    // A handler that runs clears the selection, so at most one runs per release; a release that
    // runs none leaves the selection as it was.
    for (const platform::PointHit& hit : gc.world().physics().OverlapPoint(gc.world(), at)) {
        if (!hit.shape) continue;
        for (auto& [bt, handler] : table) {
            if (Is(*bt, hit.node) && Is(gc.selectedObj, hit.node)) {
                (gc.*handler)();
                gc.selectedObj.reset();
                break;
            }
        }
    }
}

}  // namespace

void GameController::CheckBtClick() {
    if (!Shown(pauseLayer)) return;
    auto& input = world().input();
    if (input.pointerDown) Press(*this, world().camera().ScreenToWorld(input.pointer));
    else if (input.pointerUp) Release(*this, world().camera().ScreenToWorld(input.pointer));
}

}  // namespace rb
