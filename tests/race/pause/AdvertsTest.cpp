// The adverts the pause and game-over layer asks for, with the simulated ad network.
#include "promotion/ads/AdsFixture.h"
#include "race/GameController.h"

namespace rb::test {
namespace {

// The race after its first frame, with an interstitial loaded and ready to show.
GameController* RaceWithAnInterstitialReady(AdsWorld& t) {
    t.net->SetInterstitialMode(platform::SimulatedAdNetwork::InterstitialMode::Loads);
    if (!t.Load(1)) return nullptr;
    t.Frame();
    auto* gc = t.world.FindBehaviour<GameController>();
    if (!gc) return nullptr;
    AdmobUtils::loadInterstitial();
    t.RunFor(t.net->interstitialLoadSeconds() + 0.2);
    return AdmobUtils::isInterstitialLoaded() ? gc : nullptr;
}

TEST(PauseAdverts, PausesCountPlaysGameOverAlwaysAsksAndExitShowsTheBanner) {
    AdsWorld t;
    auto* gc = RaceWithAnInterstitialReady(t);
    ASSERT_NE(gc, nullptr);

    // The first pause of the process shows the loaded interstitial.
    t.world.input().backDown = true;
    t.Frame();
    EXPECT_TRUE(t.Active("pauseLayer"));
    EXPECT_EQ(t.net->interstitialsShown(), 1);
    ASSERT_TRUE(t.net->RequestCloseInterstitial());
    t.Frame();
    t.RunFor(t.net->interstitialLoadSeconds() + 0.2);

    // The pause after a closing shows none.
    gc->OnContinueClick();
    t.world.input().backDown = true;
    t.Frame();
    EXPECT_TRUE(t.Active("pauseLayer"));
    EXPECT_EQ(t.net->interstitialsShown(), 1);

    // The end of a run asks whatever the count says.
    gc->OnContinueClick();
    gc->GameOver();
    EXPECT_EQ(t.net->interstitialsShown(), 2);
    ASSERT_TRUE(t.net->RequestCloseInterstitial());
    t.Frame();

    EXPECT_EQ(t.net->bannersCreated(), 0);
    gc->OnExitClick();
    EXPECT_EQ(t.net->bannersCreated(), 1);
    t.Frame();
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
    EXPECT_EQ(t.net->bannersCreated(), 1);   // the home scene shows the same banner again
}

// Focus loss and minimising pause the run, but only the player's own pauses show or count adverts.
TEST(PauseAdverts, AnAutomaticPauseNeitherShowsNorCountsAnAdvert) {
    AdsWorld t;
    auto* gc = RaceWithAnInterstitialReady(t);
    ASSERT_NE(gc, nullptr);

    for (int playCount : {1, 0}) {
        SCOPED_TRACE(playCount);
        AdmobUtils::playCount = playCount;
        t.world.NotifyApplicationPause(true);
        t.Frame();
        EXPECT_TRUE(t.Active("pauseLayer"));
        EXPECT_EQ(t.world.time().timeScale(), 0);
        EXPECT_EQ(t.net->interstitialsShown(), 0);
        EXPECT_EQ(AdmobUtils::playCount, playCount);
        t.world.NotifyApplicationPause(false);
        gc->OnContinueClick();
        t.Frame();
    }

    // The player's own pause still shows the loaded advert.
    AdmobUtils::playCount = 1;
    t.world.input().backDown = true;
    t.Frame();
    EXPECT_EQ(t.net->interstitialsShown(), 1);
}

}  // namespace
}  // namespace rb::test
