// Pause, game over and save-me: the back key, the pause and game-over layer, and the buttons
// that leave it (continue, exit, again, save me).
#include <climits>
#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "promotion/AdmobUtils.h"
#include "promotion/PromotionIcons.h"
#include "race/GameController.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"

namespace rb {

using namespace ui;

namespace {

// Decimal, padded with leading zeros to at least `digits` digits (123 -> "000123").
std::string ZeroPadded(int value, int digits) {
    long long v = value;
    std::string sign = v < 0 ? "-" : "";
    std::string body = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(body.size()) < digits) body.insert(0, static_cast<size_t>(digits) - body.size(), '0');
    return sign + body;
}

// The layer's two looks: the pause screen and the game-over screen.
constexpr float kPauseBgScaleY = 8.0f, kGameOverBgScaleY = 11.5f;
constexpr float kPauseExitY = -0.56f, kGameOverExitY = -1.5f;

// Pauses the run the way the back key does while driving. A pause the player did not ask for
// (focus loss, minimise) shows the same layer but leaves the pause adverts and their count alone.
void PauseDriving(GameController& gc, bool byPlayer) {
    gc.world().time().setTimeScale(0);
    Send(gc.player, "StopStartSound");
    Send(gc.player, "StopEngineSound");
    gc.ShowPauseLayer(true, byPlayer);
}

// Driving: no dialog, no offer, no layer, and the run not over.
bool Driving(const GameController& gc) {
    return !IsShown(gc.coinOffer.rewardLayer) && !IsShown(gc.rateUs.rateUsDialog) && !GameParams::isGameOver &&
           !IsShown(gc.pauseLayer);
}

}  // namespace

void GameController::OnBackClick() {
    if (IsShown(coinOffer.rewardLayer)) {
        OnRewardCloseBtClick();
    } else if (IsShown(rateUs.rateUsDialog)) {
        OnRatingCloseBtClick();
    } else if (GameParams::isGameOver) {
        OnExitClick();
    } else if (IsShown(pauseLayer)) {
        // Paused: the back key does not resume.
    } else {
        PauseDriving(*this, true);
    }
}

void GameController::OnApplicationPause(bool paused) {
    // Losing focus while driving pauses as the back key would, without the pause advert. Before the
    // race's first frame there is no run to pause yet, so the race never opens paused.
    if (paused && firstFrameDone_ && Driving(*this)) PauseDriving(*this, false);
}

void GameController::ShowPauseLayer(bool isPause) { ShowPauseLayer(isPause, true); }

void GameController::ShowPauseLayer(bool isPause, bool byPlayer) {
    if (!isPause) AdmobUtils::showInterstitial();
    else if (byPlayer) AdmobUtils::showInterstitialByPlayCount();

    SetActive(continueBt, isPause);
    SetActive(pauseText, isPause);
    SetActive(againBt, !isPause);
    SetActive(gameoverText, !isPause);
    SetActive(saveMeBt, !isPause);
    SetActive(scoreObj, !isPause);
    if (auto* bg = pauseBg.get()) bg->localScale.y = isPause ? kPauseBgScaleY : kGameOverBgScaleY;
    SetLocalY(exitBt, isPause ? kPauseExitY : kGameOverExitY);
    SetLocalY(addCoinBt, isPause ? kPauseExitY : kGameOverExitY);

    if (!isPause) {
        if (GameParams::score > GameParams::bestScore) {
            GameParams::bestScore = GameParams::score;
            GameParams::SaveBestScore();
        }
        SetText(scoreText, ZeroPadded(GameParams::score, 6));
        SetText(bestText, ZeroPadded(GameParams::bestScore, 6));
        SetText(saveMeCoinText, std::to_string(SaveMePrice()));
    }

    PromotionIconRow row = IconRow(promotionIcons);
    if (isPause) RebuildPromotionIcons(row);
    else HidePromotionIcons(row);

    if (auto* n = exitBt.get()) exitPos = n->localPosition;
    if (auto* n = addCoinBt.get()) addCoinPos = n->localPosition;

    SetText(totalCoinText, std::to_string(GameParams::coin));
    SetActive(noticeObj, false);
    SetActive(pauseLayer, true);
}

int GameController::SaveMePrice() const {
    // Held at the int limit: after some thirty save-mes the doubling would overflow.
    double power = std::pow(2.0, static_cast<double>(saveMeCount));
    if (power * 5 >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(power) * 5;
}

void GameController::GameOver() {
    GameParams::isGameOver = true;
    ShowPauseLayer(false);
    world().time().setTimeScale(0);
    Send(player, "StopEngineSound");
    Send(player, "StopStartSound");
    GameParams::PlaySound(gameoverSound, 0);
}

void GameController::BoomPlayer() { GameParams::PlaySound(boomSound, 0); }

void GameController::OnContinueClick() {
    GameParams::PlaySound(clickSound, 0);
    SetActive(pauseLayer, false);
    Send(player, "PlayEngineSound");
    Send(player, "PlayStartSound");
    world().time().setTimeScale(1);
}

void GameController::OnExitClick() {
    AdmobUtils::showAdmobBanner();
    GameParams::PlaySound(clickSound, 0);
    world().time().setTimeScale(1);
    GameParams::ResetRunValues();
    world().LoadScene(GameParams::HOME_SCENE);
}

void GameController::OnAgainClick() {
    GameParams::PlaySound(clickSound, 0);
    // Until the player has seen the rate-us dialog once in this process (or has rated), it
    // comes up in place of playing again.
    if (!GameParams::doRated && !GameParams::rateShown) {
        RatingDialogActive();
        return;
    }
    world().time().setTimeScale(1);
    GameParams::ResetRunValues();
    world().LoadScene(world().activeSceneIndex());
}

void GameController::OnSaveMeClick() {
    GameParams::PlaySound(clickSound, 0);
    if (!GameParams::doRated && !GameParams::rateShown) {
        RatingDialogActive();
        return;
    }
    int price = SaveMePrice();
    if (GameParams::coin < price) {
        ToastFailed("Not enough coins! Please \"Add coin\"");
        return;
    }
    world().time().setTimeScale(1);
    GameParams::coin -= price;
    GameParams::SaveCoin();
    ++saveMeCount;
    GameParams::seconds = 35;
    GameParams::isGameOver = false;
    SetActive(pauseLayer, false);
    Send(player, "PlayEngineSound");
    Send(player, "PlayStartSound");
    Send(player, "StartCountDown");
}

// The promotion icons' release handlers: each opens its slot's app in the store.
void GameController::OnPromotionIcon1Click() { OnPromotionIconClick(1); }
void GameController::OnPromotionIcon2Click() { OnPromotionIconClick(2); }
void GameController::OnPromotionIcon3Click() { OnPromotionIconClick(3); }

}  // namespace rb
