// AdmobUtils over the simulated ad network: the pause count, a run start before the interstitial
// has loaded, the one banner of the process, and an interstitial taking the pointer.
#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace rb::test {
namespace {

using Mode = platform::SimulatedAdNetwork::InterstitialMode;

// The configured load time plus a frame.
void WaitForLoad(AdsWorld& t) { t.RunFor(t.net->interstitialLoadSeconds() + 0.05); }

// The viewer closes the covering interstitial; it goes in the next frame.
void CloseAd(AdsWorld& t) {
    ASSERT_TRUE(t.net->RequestCloseInterstitial());
    t.Frame();
    ASSERT_FALSE(t.net->interstitialShowing());
}

TEST(AdmobUtilsTest, PausesShowEveryOtherTimeAfterAClose) {
    AdsWorld t;
    ASSERT_GT(t.net->interstitialLoadSeconds(), 0.1f) << "config.json: simulatedAds.interstitialLoadSeconds";
    AdmobUtils::loadInterstitial();
    t.Frame();
    EXPECT_FALSE(AdmobUtils::isInterstitialLoaded());
    WaitForLoad(t);
    ASSERT_TRUE(AdmobUtils::isInterstitialLoaded());

    // The first pause of the process shows it.
    AdmobUtils::showInterstitialByPlayCount();
    EXPECT_TRUE(t.net->interstitialShowing());
    EXPECT_EQ(t.net->interstitialsShown(), 1);
    CloseAd(t);
    EXPECT_EQ(AdmobUtils::playCount, 0);
    WaitForLoad(t);
    ASSERT_TRUE(AdmobUtils::isInterstitialLoaded()) << "closing loads the next interstitial";

    // The next pause only counts; the one after it shows again.
    AdmobUtils::showInterstitialByPlayCount();
    EXPECT_EQ(AdmobUtils::playCount, 1);
    EXPECT_FALSE(t.net->interstitialShowing());
    AdmobUtils::showInterstitialByPlayCount();
    EXPECT_TRUE(t.net->interstitialShowing());
    EXPECT_EQ(t.net->interstitialsShown(), 2);

    // A run-end interstitial after that close ignores the count.
    CloseAd(t);
    WaitForLoad(t);
    AdmobUtils::showInterstitial();
    EXPECT_EQ(t.net->interstitialsShown(), 3);
}

TEST(AdmobUtilsTest, AskingBeforeTheLoadEndsShowsNothingAndLoadsAgain) {
    AdsWorld t;
    AdmobUtils::loadInterstitial();     // as the home scene does when it is created
    t.Frames(5);
    auto first = AdmobUtils::interstitial;
    AdmobUtils::showInterstitial();     // Start pressed at once
    EXPECT_FALSE(t.net->interstitialShowing());
    EXPECT_NE(AdmobUtils::interstitial, first) << "a new interstitial is created and loaded";
    WaitForLoad(t);
    EXPECT_TRUE(AdmobUtils::isInterstitialLoaded());

    // A pause while loads fail starts another load each time and keeps asking.
    t.net->SetInterstitialMode(Mode::Fails);
    AdmobUtils::loadInterstitial();
    WaitForLoad(t);
    for (int pause = 0; pause < 2; ++pause) {
        auto before = AdmobUtils::interstitial;
        AdmobUtils::showInterstitialByPlayCount();
        EXPECT_FALSE(t.net->interstitialShowing());
        EXPECT_NE(AdmobUtils::interstitial, before);
        EXPECT_EQ(AdmobUtils::playCount, 1);
        WaitForLoad(t);
    }
    EXPECT_EQ(t.net->interstitialsShown(), 0);
}

TEST(AdmobUtilsTest, OneBannerForTheProcessHiddenAndShown) {
    AdsWorld t;
    AdmobUtils::destroyBanner();   // none yet: nothing happens
    EXPECT_EQ(t.net->bannersCreated(), 0);

    AdmobUtils::showAdmobBanner();
    t.Frame();
    EXPECT_TRUE(t.net->bannerVisible());
    EXPECT_TRUE(t.Active("ad_banner"));
    AdmobUtils::destroyBanner();
    t.Frame();
    EXPECT_FALSE(t.net->bannerVisible());
    EXPECT_FALSE(t.Active("ad_banner"));
    AdmobUtils::showAdmobBanner();   // back in the home scene
    t.Frame();
    EXPECT_TRUE(t.Active("ad_banner"));
    EXPECT_EQ(t.net->bannersCreated(), 1);

    // The strip spans the screen's width at its bottom edge.
    platform::SceneNode* strip = t.Node("ad_banner");
    ASSERT_TRUE(strip && strip->sprite && strip->sprite->sprite);
    const auto& cam = t.world.camera();
    float w = strip->sprite->sprite->width() * strip->worldScale().x;
    float h = strip->sprite->sprite->height() * strip->worldScale().y;
    EXPECT_NEAR(w, 2 * cam.halfWidth(), 1e-3);
    EXPECT_NEAR(strip->worldPosition().y - h / 2, -cam.halfHeight, 1e-3);
}

TEST(AdmobUtilsTest, ACoveringInterstitialTakesThePointerUntilItsCloseButton) {
    AdsWorld t;
    ASSERT_TRUE(t.Load(0));
    t.Frames(2);
    AdmobUtils::loadInterstitial();
    WaitForLoad(t);
    AdmobUtils::showInterstitial();
    ASSERT_TRUE(t.net->interstitialShowing());

    // The add-coin button under the advert is not pressed.
    t.Tap("addCoinBt");
    EXPECT_FALSE(t.Active("rewardLayer"));
    EXPECT_TRUE(t.net->interstitialShowing());
    // The back key closes the advert and does not reach the menu (no exit dialog).
    t.world.input().backDown = true;
    t.Frame();
    EXPECT_FALSE(t.net->interstitialShowing());
    EXPECT_FALSE(t.Active("exitDialog"));
    WaitForLoad(t);
    AdmobUtils::showInterstitial();
    ASSERT_TRUE(t.net->interstitialShowing());

    // Its own close button closes it, and the release does not reach the menu.
    t.Tap("ad_close");
    EXPECT_FALSE(t.net->interstitialShowing());
    EXPECT_FALSE(t.Active("ad_interstitial_bg"));
    EXPECT_EQ(AdmobUtils::playCount, 0);
    t.Tap("addCoinBt");
    EXPECT_TRUE(t.Active("rewardLayer")) << "the menu answers again once the advert is gone";
}

}  // namespace
}  // namespace rb::test
