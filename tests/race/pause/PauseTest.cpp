// The back key while driving, paused and over; continue; game over; save-me; again and exit.
#include <climits>

#include "race/pause/PauseFixture.h"

namespace rb::test {
namespace {

using Sent = std::vector<std::string>;

TEST_F(PauseFixture, BackWhileDrivingPausesAndBackWhilePausedChangesNothing) {
    ASSERT_FALSE(Active("pauseLayer"));
    Back();
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(car->sent, (Sent{"StopStartSound", "StopEngineSound"}));
    EXPECT_TRUE(Active("pauseLayer"));
    // The pause look.
    EXPECT_TRUE(Active("continueBt"));
    EXPECT_TRUE(Active("pauseText"));
    for (auto* hidden : {"againBt", "gameoverText", "saveMeBt", "scoreObj", "promotionComponents", "noticeObj"})
        EXPECT_FALSE(Active(hidden)) << hidden;
    EXPECT_FLOAT_EQ(t.Node("pauseBg")->localScale.y, 8);
    EXPECT_FLOAT_EQ(t.Node("exitBt")->localPosition.y, -0.56f);
    EXPECT_FLOAT_EQ(t.Node("addCoinBt")->localPosition.y, -0.56f);
    EXPECT_EQ(Text("totalCoinText"), "5");

    // The back key does not resume, and sends nothing more.
    double gameTime = t.world.time().gameTime();
    Back();
    t.Frames(30);
    EXPECT_TRUE(Active("pauseLayer"));
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(car->sent.size(), 2u);
    EXPECT_EQ(t.world.time().gameTime(), gameTime);
    EXPECT_EQ(t.world.activeSceneIndex(), 1);
}

// The layer's buttons answer presses only: a petrol can lying under one stays on the road.
TEST_F(PauseFixture, PetrolCansUnderTheShownButtonsStayOnTheRoad) {
    ASSERT_GE(gc->enemys.size(), 10u);
    const platform::NodeTemplate* can = gc->enemys[8].get();
    ASSERT_NE(can, nullptr);
    for (bool over : {false, true}) {
        SCOPED_TRACE(over ? "game over" : "paused");
        if (over) gc->GameOver();
        else Back();
        std::vector<platform::NodeRef> cans;
        for (const char* bt : {"continueBt", "saveMeBt", "againBt", "exitBt", "addCoinBt"})
            if (Active(bt)) cans.push_back(t.world.Instantiate(*can, t.Node(bt)->worldPosition()));
        ASSERT_GE(cans.size(), 3u);
        t.Frames(2);
        for (auto& c : cans) {
            EXPECT_NE(c.get(), nullptr) << "a can under a button was taken off the road";
            if (c) t.world.Destroy(c.get());
        }
        if (!over) t.Tap("continueBt");
    }
}

TEST_F(PauseFixture, ContinueHidesTheLayerAndRestartsTheSounds) {
    Back();
    car->sent.clear();
    t.Tap("continueBt");
    EXPECT_FALSE(Active("pauseLayer"));
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(car->sent, (Sent{"PlayEngineSound", "PlayStartSound"}));
    EXPECT_TRUE(Playing(gc->clickSound));
}

TEST_F(PauseFixture, GameOverShowsTheScoresPaddedAndThePrice) {
    GameParams::score = 123;
    GameParams::bestScore = 45;
    GameParams::coin = 17;
    gc->GameOver();
    EXPECT_TRUE(GameParams::isGameOver);
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(car->sent, (Sent{"StopEngineSound", "StopStartSound"}));
    EXPECT_TRUE(Playing(gc->gameoverSound));

    EXPECT_TRUE(Active("pauseLayer"));
    for (auto* shown : {"againBt", "gameoverText", "saveMeBt", "scoreObj", "exitBt", "addCoinBt"})
        EXPECT_TRUE(Active(shown)) << shown;
    for (auto* hidden : {"continueBt", "pauseText", "promotionComponents", "noticeObj"})
        EXPECT_FALSE(Active(hidden)) << hidden;
    EXPECT_FLOAT_EQ(t.Node("pauseBg")->localScale.y, 11.5f);
    EXPECT_FLOAT_EQ(t.Node("exitBt")->localPosition.y, -1.5f);
    EXPECT_FLOAT_EQ(t.Node("addCoinBt")->localPosition.y, -1.5f);
    // The layer's score text, not the car's head-up one.
    EXPECT_EQ(Text("pauseLayer/scoreObj/scoreText"), "000123");
    EXPECT_EQ(Text("bestText"), "000123");
    EXPECT_EQ(Text("saveMeCoinText"), "5");
    EXPECT_EQ(Text("totalCoinText"), "17");

    // The exit row's new place is its rest place: a press and release puts it back there.
    Press("exitBt");
    EXPECT_FLOAT_EQ(t.Node("exitBt")->localPosition.y, -1.52f);
    PointerAt({-2.6f, 4.6f, 0}, false);
    EXPECT_FLOAT_EQ(t.Node("exitBt")->localPosition.y, -1.5f);
}

TEST_F(PauseFixture, BestScoreIsSavedOnlyWhenBeaten) {
    struct Case { int score, best, shownBest; bool saved; };
    for (Case c : {Case{1000000, 999, 1000000, true}, Case{500, 500, 500, false}, Case{20, 500, 500, false}}) {
        t.prefs.DeleteKey("adjflakjdfadfjs.best");
        GameParams::score = c.score;
        GameParams::bestScore = c.best;
        gc->ShowPauseLayer(false);
        EXPECT_EQ(GameParams::bestScore, c.shownBest) << c.score;
        EXPECT_EQ(Saved("best").has_value(), c.saved) << c.score;
        if (c.saved) {
            EXPECT_EQ(*Saved("best"), c.shownBest);
        }
        // Six digits at least; more are never cut.
        EXPECT_EQ(Text("bestText"), c.shownBest >= 1000000 ? std::to_string(c.shownBest)
                                                           : std::string(6 - std::to_string(c.shownBest).size(), '0') +
                                                                 std::to_string(c.shownBest));
    }
}

TEST_F(PauseFixture, BackOnTheGameOverScreenGoesHomeWithTimeRunning) {
    gc->GameOver();
    Back();
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
}

TEST_F(PauseFixture, SaveMePriceDoublesAndEachSaveMeResumesTheRun) {
    GameParams::coin = 75;
    GameParams::score = 4321;
    GameParams::S = 640;
    for (int price : {5, 10, 20, 40}) {
        GameParams::seconds = 0;
        gc->GameOver();
        EXPECT_EQ(Text("saveMeCoinText"), std::to_string(price));
        int before = GameParams::coin;
        car->sent.clear();
        t.Tap("saveMeBt");
        EXPECT_EQ(GameParams::coin, before - price);
        EXPECT_EQ(Saved("coin"), GameParams::coin);
        EXPECT_EQ(GameParams::seconds, 35);
        EXPECT_FALSE(GameParams::isGameOver);
        EXPECT_FALSE(Active("pauseLayer"));
        EXPECT_EQ(TimeScale(), 1);
        EXPECT_EQ(car->sent, (Sent{"PlayEngineSound", "PlayStartSound", "StartCountDown"}));
    }
    EXPECT_EQ(GameParams::coin, 0);
    EXPECT_EQ(gc->saveMeCount, 4);
    EXPECT_EQ(gc->SaveMePrice(), 80);
    // The run goes on from where it was.
    EXPECT_EQ(GameParams::score, 4321);
    EXPECT_EQ(GameParams::S, 640);
}

TEST_F(PauseFixture, ManySaveMesHoldThePriceAtTheIntLimit) {
    // Each game over tops the balance up to the most an int holds; the price doubles until it
    // meets that limit and then stays there, and every save-me still leaves a sane balance.
    for (int i = 0; i < 40; ++i) {
        long long expected = i < 29 ? 5LL << i : INT_MAX;
        ASSERT_EQ(gc->SaveMePrice(), expected) << "save-me " << i;
        GameParams::coin = INT_MAX;
        GameParams::seconds = 0;
        gc->GameOver();
        EXPECT_EQ(Text("saveMeCoinText"), std::to_string(expected)) << "save-me " << i;
        t.Tap("saveMeBt");
        ASSERT_FALSE(GameParams::isGameOver) << "save-me " << i;
        EXPECT_EQ(GameParams::coin, INT_MAX - expected) << "save-me " << i;
        EXPECT_EQ(Saved("coin"), GameParams::coin) << "save-me " << i;
    }
    EXPECT_EQ(gc->saveMeCount, 40);
    gc->saveMeCount = 1100;   // beyond a double's range: still the limit
    EXPECT_EQ(gc->SaveMePrice(), INT_MAX);
}

TEST_F(PauseFixture, SaveMeWithTooFewCoinsOnlyShowsTheToast) {
    GameParams::coin = 9;
    gc->saveMeCount = 1;   // price 10
    gc->GameOver();
    car->sent.clear();
    t.prefs.DeleteKey("adjflakjdfadfjs.coin");
    gc->rewardNoticeObj->SetActive(true);   // a reward notice left from the coin offer
    t.Tap("saveMeBt");
    EXPECT_FALSE(gc->rewardNoticeObj->activeSelf());

    EXPECT_TRUE(Active("noticeObj"));
    EXPECT_EQ(Text("noticeText"), "Not enough coins! Please \"Add coin\"");
    const platform::Color failed{1.0f, 0.52156866f, 0.52156866f, 1.0f};
    EXPECT_EQ(t.Node("noticeText")->text->color, failed);
    EXPECT_EQ(t.Node("noticeBorder")->sprite->color, failed);

    EXPECT_EQ(GameParams::coin, 9);
    EXPECT_FALSE(Saved("coin").has_value());
    EXPECT_EQ(gc->saveMeCount, 1);
    EXPECT_TRUE(GameParams::isGameOver);
    EXPECT_TRUE(Active("pauseLayer"));
    EXPECT_TRUE(Active("saveMeBt"));
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(car->sent.empty());

    // The toast stays, without moving, until the layer is shown again.
    auto restAt = t.Node("noticeObj")->localPosition;
    t.RunFor(3);
    EXPECT_TRUE(Active("noticeObj"));
    EXPECT_EQ(t.Node("noticeObj")->localPosition, restAt);
    gc->ShowPauseLayer(false);
    EXPECT_FALSE(Active("noticeObj"));
}

// Sets every value a run touches, and every value a new run must keep, to something unusual.
void DirtyTheRun() {
    GameParams::seconds = 3;
    GameParams::score = 777;
    GameParams::S = 999;
    GameParams::playerHasCrash = true;
    GameParams::supermanHasFly = true;
    CarParams::MAX_SPEED = 21;
    GameParams::finishStartSound = true;
    GameParams::coin = 42;
    GameParams::bestScore = 5000;
    GameParams::sound = false;
    GameParams::controlType = GameParams::TILT;
    GameParams::doRated = true;
    GameParams::rateShown = false;
}

void ExpectRunReset() {
    EXPECT_EQ(GameParams::seconds, 100);
    EXPECT_EQ(GameParams::score, 0);
    EXPECT_EQ(GameParams::S, 0);
    EXPECT_FALSE(GameParams::playerHasCrash);
    EXPECT_FALSE(GameParams::supermanHasFly);
    EXPECT_EQ(CarParams::MAX_SPEED, 18);
    EXPECT_FALSE(GameParams::isGameOver);
    EXPECT_FALSE(GameParams::finishStartSound);
    // Kept.
    EXPECT_EQ(GameParams::coin, 42);
    EXPECT_EQ(GameParams::bestScore, 5000);
    EXPECT_FALSE(GameParams::sound);
    EXPECT_EQ(GameParams::controlType, GameParams::TILT);
    EXPECT_TRUE(GameParams::doRated);
    EXPECT_FALSE(GameParams::rateShown);
}

TEST_F(PauseFixture, AgainReloadsTheRaceWithOnlyTheRunValuesReset) {
    DirtyTheRun();
    gc->GameOver();
    GameParams::bestScore = 5000;   // the game-over screen only raises it
    t.Tap("againBt");
    ExpectRunReset();
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(t.world.activeSceneIndex(), 1);
    // A fresh scene: a new controller whose save-me price starts at 5 again.
    auto* fresh = t.world.FindBehaviour<GameController>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->saveMeCount, 0);
    EXPECT_FALSE(t.Node("pauseLayer")->activeSelf());
    CarParams::MAX_SPEED = 18;
    GameParams::sound = true;
    GameParams::controlType = GameParams::TOUCH;
}

TEST_F(PauseFixture, ExitFromThePauseScreenGoesHomeWithOnlyTheRunValuesReset) {
    Back();
    DirtyTheRun();
    t.Tap("exitBt");
    ExpectRunReset();
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
    CarParams::MAX_SPEED = 18;
    GameParams::sound = true;
    GameParams::controlType = GameParams::TOUCH;
}

TEST_F(PauseFixture, FocusLossPausesOnlyWhileDriving) {
    t.world.NotifyApplicationPause(true);
    EXPECT_TRUE(Active("pauseLayer"));
    EXPECT_TRUE(Active("continueBt"));
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(car->sent, (Sent{"StopStartSound", "StopEngineSound"}));

    // Already paused: nothing more happens, and coming back does not resume.
    t.world.NotifyApplicationPause(false);
    t.world.NotifyApplicationPause(true);
    EXPECT_EQ(car->sent.size(), 2u);
    EXPECT_TRUE(Active("pauseLayer"));
    EXPECT_EQ(TimeScale(), 0);

    // Over: the game-over screen stays as it is.
    t.Tap("continueBt");
    gc->GameOver();
    car->sent.clear();
    t.world.NotifyApplicationPause(true);
    EXPECT_TRUE(Active("againBt"));
    EXPECT_FALSE(Active("continueBt"));
    EXPECT_TRUE(car->sent.empty());
}

// The window losing focus while the race scene loads must not open the race paused.
TEST(RaceStart, AFocusLossBeforeTheFirstFrameDoesNotPause) {
    ResetProcessState();
    TestWorld t;
    ASSERT_TRUE(t.Load(1));
    t.world.NotifyApplicationPause(true);
    t.Frame();
    EXPECT_FALSE(t.Node("pauseLayer")->activeSelf());
    EXPECT_EQ(t.world.time().timeScale(), 1);
    ResetProcessState();
}

TEST_F(PauseFixture, BoomPlayerOnlyPlaysTheBoom) {
    gc->BoomPlayer();
    EXPECT_TRUE(Playing(gc->boomSound));
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(Active("pauseLayer"));
    EXPECT_TRUE(car->sent.empty());
}

}  // namespace
}  // namespace rb::test
