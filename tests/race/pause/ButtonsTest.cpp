// The press-and-release scheme of the race scene's buttons.
#include "promotion/MyAPIController.h"
#include "race/pause/PauseFixture.h"

namespace rb::test {
namespace {

// A world point over no button of the layer.
const platform::Vec3 kEmptySpot{-2.6f, 4.6f, 0};

void ExpectAt(platform::SceneNode* n, platform::Vec3 p) {
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(n->localPosition.x, p.x, 1e-5) << n->name;
    EXPECT_NEAR(n->localPosition.y, p.y, 1e-5) << n->name;
}

TEST_F(PauseFixture, SlidingOffCancelsAndTheSelectionStaysForALaterRelease) {
    Back();
    auto* bt = t.Node("continueBt");
    platform::Vec3 rest = bt->localPosition;

    Press("continueBt");
    ExpectAt(bt, rest + platform::Vec3{0.02f, -0.02f, 0});
    EXPECT_EQ(gc->selectedObj.get(), bt);

    // Released elsewhere: nothing runs, the button is back, still selected.
    PointerAt(kEmptySpot, false);
    ExpectAt(bt, rest);
    EXPECT_TRUE(Active("pauseLayer"));
    EXPECT_EQ(gc->selectedObj.get(), bt);

    // A press that hits no button keeps that stale selection...
    PointerAt(kEmptySpot, true);
    EXPECT_EQ(gc->selectedObj.get(), bt);
    ExpectAt(bt, rest);
    // ... and a later release over the button runs its handler without a new press on it.
    Release("continueBt");
    EXPECT_FALSE(Active("pauseLayer"));
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(gc->selectedObj.get(), nullptr);
}

TEST_F(PauseFixture, AReleaseOverAnotherButtonRunsNothing) {
    Back();
    Press("exitBt");
    Release("continueBt");
    EXPECT_TRUE(Active("pauseLayer"));
    EXPECT_EQ(t.world.activeSceneIndex(), 1);
    EXPECT_EQ(gc->selectedObj.get(), t.Node("exitBt"));
}

TEST_F(PauseFixture, WithTheLayerHiddenPointerEventsDoNothing) {
    auto* bt = t.Node("continueBt");
    platform::Vec3 rest = bt->localPosition;
    bt->localPosition = rest + platform::Vec3{1, 0, 0};   // a release would put it back
    PointerAt({0, 0.35f, 0}, true);
    PointerAt({0, 0.35f, 0}, false);
    EXPECT_EQ(gc->selectedObj.get(), nullptr);
    ExpectAt(bt, rest + platform::Vec3{1, 0, 0});
}

TEST_F(PauseFixture, ButtonsUnderTheRateUsDialogCannotBePressed) {
    GameParams::rateShown = false;
    gc->GameOver();
    t.Tap("againBt");   // the gate opens the dialog
    ASSERT_TRUE(Active("rateUsDialog"));

    for (const char* under : {"exitBt", "againBt", "saveMeBt", "addCoinBt"}) {
        auto* bt = t.Node(under);
        platform::Vec3 rest = bt->localPosition;
        Press(under);
        EXPECT_EQ(gc->selectedObj.get(), nullptr) << under;
        ExpectAt(bt, rest);
        Release(under);
        EXPECT_TRUE(Active("rateUsDialog")) << under;
        EXPECT_EQ(t.world.activeSceneIndex(), 1) << under;
    }

    // The close button takes the press shift; a star is selected without moving.
    auto* close = t.Node("ratingCloseBt");
    platform::Vec3 closeRest = close->localPosition;
    Press("ratingCloseBt");
    ExpectAt(close, closeRest + platform::Vec3{0.02f, -0.02f, 0});
    PointerAt(kEmptySpot, false);
    ExpectAt(close, closeRest);

    auto* star = t.Node("star3");
    platform::Vec3 starRest = star->localPosition;
    Press("star3");
    EXPECT_EQ(gc->selectedObj.get(), star);
    ExpectAt(star, starRest);
    Release("star3");
    ExpectAt(star, starRest);
    EXPECT_TRUE(GameParams::doRated);
    EXPECT_EQ(gc->selectedObj.get(), nullptr);

    // Closed: the layer's buttons answer again, and the gate lets again through.
    t.Tap("ratingCloseBt");
    EXPECT_FALSE(Active("rateUsDialog"));
    t.Tap("againBt");
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(GameParams::isGameOver);
    EXPECT_FALSE(t.Node("pauseLayer")->activeSelf());   // the reloaded scene
}

TEST_F(PauseFixture, TheCoinOfferTakesThePressesAndTheBackKeyClosesIt) {
    gc->GameOver();
    t.Tap("addCoinBt");
    ASSERT_TRUE(Active("rewardLayer"));

    // The layer's own buttons under the offer neither move nor get selected.
    for (const char* under : {"exitBt", "againBt", "saveMeBt", "addCoinBt"}) {
        auto* bt = t.Node(under);
        platform::Vec3 rest = bt->localPosition;
        Press(under);
        auto* sel = gc->selectedObj.get();
        const ui::CoinOfferNodes& offer = gc->coinOffer;
        EXPECT_TRUE(sel == nullptr || sel == offer.rewardVideoBt.get() || sel == offer.rewardFbInviteBt.get() ||
                    sel == offer.rewardCloseBt.get())
            << under;
        ExpectAt(bt, rest);
        PointerAt(kEmptySpot, false);
        gc->selectedObj.reset();
    }

    auto* close = t.Node("rewardCloseBt");
    platform::Vec3 rest = close->localPosition;
    Press("rewardCloseBt");
    ExpectAt(close, rest + platform::Vec3{0.02f, -0.02f, 0});
    Release("rewardCloseBt");
    ExpectAt(close, rest);
    EXPECT_FALSE(Active("rewardLayer"));

    // The back key closes an open offer; the run stays over.
    t.Tap("addCoinBt");
    ASSERT_TRUE(Active("rewardLayer"));
    Back();
    EXPECT_FALSE(Active("rewardLayer"));
    EXPECT_TRUE(Active("pauseLayer"));
    EXPECT_TRUE(GameParams::isGameOver);
    EXPECT_EQ(t.world.activeSceneIndex(), 1);
}

TEST_F(PauseFixture, WhileTheHouseAdShowsNoPressSelectsButAnEarlierSelectionStillReleases) {
    Back();
    Press("continueBt");
    PointerAt(kEmptySpot, false);
    ASSERT_EQ(gc->selectedObj.get(), t.Node("continueBt"));

    auto* api = t.world.AddBehaviour<MyAPIController>(t.world.CreateNode("appData"));
    api->loadedPromotionInterstitial = t.world.CreateNode("houseAd");
    ASSERT_TRUE(MyAPIController::IsPromotionInterstitialShowing());

    auto* exit = t.Node("exitBt");
    platform::Vec3 rest = exit->localPosition;
    Press("exitBt");
    EXPECT_EQ(gc->selectedObj.get(), t.Node("continueBt"));
    ExpectAt(exit, rest);
    Release("continueBt");
    EXPECT_FALSE(Active("pauseLayer"));
    EXPECT_EQ(TimeScale(), 1);
}

}  // namespace
}  // namespace rb::test
