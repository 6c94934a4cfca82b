// The house-ad interstitial in the real home scene: once per process, its sizing on tall and
// wide screens, the slide-in, its press rules, the store link and the ways it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDataFixture.h"
#include "platform/render/Texture.h"
#include "promotion/PromotionInterstitialController.h"
#include "support/DeferredUrlOpener.h"
#include "support/FakeHttpClient.h"

namespace rb {
namespace {

// A slot with only its package name; its other fields stay absent.
PromotionAppModel App(const std::string& packageName) {
    PromotionAppModel app;
    app.packageName = packageName;
    return app;
}

// Unlike AppDataWorld, this takes the service from the loaded home scene, together with whatever
// the scene sets on it. The client is declared before the world so that it outlives it. Open has
// to run first, because Ad and the tests reach through api.
struct HouseAdWorld {
    test::FakeHttpClient http;
    test::TestWorld t;
    MyAPIController* api = nullptr;

    // The home scene on a screen of that size, with the interstitial slot loaded.
    void Open(int width = 1080, int height = 1920, const std::string& packageName = "com.example.inter") {
        // Installed before the scene loads, so that a request made during loading goes to the fake
        // client.
        platform::Services::http = &http;
        // The screen size is set ahead of the load and of showing the ad, whose scale and starting
        // place depend on it.
        t.world.camera().screenWidth = width;
        t.world.camera().screenHeight = height;
        ASSERT_TRUE(t.Load(0));
        t.Frame();
        api = MyAPIController::instance.get();
        // A failed ASSERT leaves only Open, not the test that called it.
        ASSERT_NE(api, nullptr);
        // Document, texture and flag are written directly, so the ad can be shown without any
        // transfer.
        api->apiData.promotionEnabled = 1;
        api->apiData.promotionApps.emplace();
        api->apiData.promotionApps->interstitial = App(packageName);
        api->promotionInterstitialTexture = platform::MakeTexture(480, 800, std::vector<std::uint8_t>(480 * 800 * 4, 255));
        api->isPromotionInterstitialLoaded = true;
    }
    ~HouseAdWorld() { platform::Services::http = nullptr; }

    platform::SceneNode* Ad() { return api->loadedPromotionInterstitial.get(); }
    // Gives null for two matches as well as for none, so a second ad left in the scene makes the
    // callers' checks fail too.
    platform::SceneNode* Part(const std::string& name) {
        auto found = t.world.FindNodes("promotionInterstitial/" + name, false);
        return found.size() == 1 ? found[0] : nullptr;
    }
    std::vector<std::string> OpenedUrls() const {
        std::vector<std::string> urls;
        for (const auto& e : t.urls.entries()) urls.push_back(e.url);
        return urls;
    }
};

// Inheriting from the world lets the tests use its members by name, with a fresh world for each
// test. The HouseAdOnScreens tests make their own instead, since they need one per case.
struct HouseAd : ::testing::Test, HouseAdWorld {};

// The show count is what stops a second showing: it goes to 1 with the first, and closing the ad
// does not take it back. Showing turns false on closing, while Shown stays true.
TEST_F(HouseAd, ShowsOncePerProcessEvenAfterItClosed) {
    Open();
    ASSERT_TRUE(t.Load(0));  // the scene that made the service is gone: its template still clones
    t.Frame();
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShown());
    MyAPIController::ShowPromotionInterstitial();
    ASSERT_NE(Ad(), nullptr);
    EXPECT_TRUE(MyAPIController::IsPromotionInterstitialShowing());
    EXPECT_EQ(api->promotionShowCount, 1);
    // Waits out the slide-in, which is over within 0.4 s, so the button is at rest when it is
    // tapped.
    t.RunFor(0.5);
    t.Tap("promotionInterstitial/closeBt");
    t.Frame();
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
    EXPECT_TRUE(t.world.FindNodes("promotionInterstitial", false).empty());

    MyAPIController::ShowPromotionInterstitial();
    EXPECT_EQ(Ad(), nullptr);
    EXPECT_EQ(api->promotionShowCount, 1);
    EXPECT_TRUE(MyAPIController::IsPromotionInterstitialShown());
    EXPECT_TRUE(OpenedUrls().empty());
}

TEST_F(HouseAd, NeedsItsTexture) {
    Open();
    // The loaded flag stays true, so it is the texture that decides. The count stays at 0, which
    // means a refused call does not use up the one showing.
    api->promotionInterstitialTexture = nullptr;
    MyAPIController::ShowPromotionInterstitial();
    EXPECT_EQ(Ad(), nullptr);
    EXPECT_EQ(api->promotionShowCount, 0);
}

// The view is 10 units high, so 1080 x 1920 is 5.625 wide. The smaller of the two fits wins. Tall:
// 0.95 * 5.625 / 4.8 = 1.113 by width against 0.95 * 10 / 8 = 1.1875 by height. Wide: the view is
// 17.78 units across, so width would allow 3.52 and height limits it to 1.1875. The start is half
// the view plus half the scaled ad, about 5.48 and 11.74, which puts its left edge on the screen's
// right edge.
TEST(HouseAdOnScreens, FitsTheScreenAndSlidesInFromTheRightInScaledTime) {
    // 480 x 800 px = 4.8 x 8 units. Tall: 95 % of the 5.625-unit width. Wide: 95 % of the 10-unit height.
    struct Case { int w, h; float scale, startX; };
    for (Case c : {Case{1080, 1920, 0.95f * 5.625f / 4.8f, 5.625f / 2 + 0.95f * 5.625f / 2},
                   Case{1920, 1080, 0.95f * 10 / 8, 10 * 1920.0f / 1080 / 2 + 0.95f * 10 / 8 * 4.8f / 2}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        HouseAdWorld f;
        f.Open(c.w, c.h);
        MyAPIController::ShowPromotionInterstitial();
        platform::SceneNode* ad = f.Part("interAd");
        ASSERT_NE(ad, nullptr);
        // Kept to show at the end that the slide moves x alone.
        const float y = ad->worldPosition().y, z = ad->worldPosition().z;
        EXPECT_NEAR(ad->localScale.x, c.scale, 1e-4);
        EXPECT_NEAR(ad->localScale.y, c.scale, 1e-4);
        EXPECT_NEAR(ad->worldPosition().x, c.startX, 1e-4);
        EXPECT_FLOAT_EQ(ad->sprite->sprite->pixelsPerUnit, 100);
        EXPECT_FLOAT_EQ(ad->sprite->sprite->width(), 4.8f);

        // Paused straight after showing: 30 frames pass and the ad must not leave its starting
        // place.
        f.t.world.time().setTimeScale(0);
        f.t.Frames(30);
        EXPECT_NEAR(ad->worldPosition().x, c.startX, 1e-4);
        f.t.world.time().setTimeScale(1);
        // Halfway through the wait it must be between start and centre; after 0.4 s in all it must
        // rest on exactly 0, without overshooting.
        f.t.RunFor(0.2);
        EXPECT_GT(ad->worldPosition().x, 0);
        EXPECT_LT(ad->worldPosition().x, c.startX);
        f.t.RunFor(0.2);
        EXPECT_FLOAT_EQ(ad->worldPosition().x, 0);
        EXPECT_FLOAT_EQ(ad->worldPosition().y, y);
        EXPECT_FLOAT_EQ(ad->worldPosition().z, z);
    }
}

TEST_F(HouseAd, APressActsOnlyWhereItBegan) {
    Open();
    MyAPIController::ShowPromotionInterstitial();
    t.RunFor(0.5);
    platform::SceneNode* close = Part("closeBt");
    platform::SceneNode* playNow = Part("playNowBt");
    ASSERT_TRUE(close && playNow);
    const platform::Vec3 rest = close->localScale, playNowRest = playNow->localScale;
    t.PointerOn("promotionInterstitial/closeBt", true);
    t.Frame();
    EXPECT_FLOAT_EQ(close->localScale.x, rest.x * 1.01f);
    t.PointerOn("promotionInterstitial/playNowBt", false);
    t.Frame();
    EXPECT_EQ(close->localScale, rest);
    EXPECT_EQ(playNow->localScale, playNowRest);
    // Began on a button, ended on the picture: nothing either.
    t.PointerOn("promotionInterstitial/playNowBt", true);
    t.Frame();
    t.PointerOn("promotionInterstitial/interAd", false);
    t.Frame();
    t.RunFor(0.5);
    EXPECT_TRUE(MyAPIController::IsPromotionInterstitialShowing());
    EXPECT_TRUE(OpenedUrls().empty());
    // A touch the system takes away on close: the button back, nothing selected, the ad stays,
    // and a later release over close ends nothing.
    t.PointerOn("promotionInterstitial/closeBt", true);
    t.Frame();
    t.world.input().pointerCancel = true;
    t.world.input().pointerHeld = false;
    t.Frame();
    EXPECT_EQ(close->localScale, rest);
    t.PointerOn("promotionInterstitial/closeBt", false);
    t.Frame();
    EXPECT_TRUE(MyAPIController::IsPromotionInterstitialShowing());
}

TEST(HouseAdOnScreens, PlayNowAndThePictureOpenTheStoreAfterAScaledTenthOfASecond) {
    for (const char* target : {"playNowBt", "interAd"}) {
        SCOPED_TRACE(target);
        HouseAdWorld f;
        f.Open();
        MyAPIController::ShowPromotionInterstitial();
        f.t.RunFor(0.5);
        f.t.Tap(std::string("promotionInterstitial/") + target);
        // Paused right after the tap: a second's worth of frames passes and the delay must not run
        // down.
        f.t.world.time().setTimeScale(0);
        f.t.Frames(60);
        EXPECT_TRUE(f.OpenedUrls().empty());
        EXPECT_TRUE(MyAPIController::IsPromotionInterstitialShowing());
        f.t.world.time().setTimeScale(1);
        f.t.Frames(3);  // 0.05 s
        EXPECT_TRUE(f.OpenedUrls().empty());
        // Seven frames in all since the pause ended, about 0.117 s, which is just past the 0.1 s
        // delay.
        f.t.Frames(4);
        // Headless has no store app: the deep link fails and the web page opens.
        EXPECT_EQ(f.OpenedUrls(), (std::vector<std::string>{"market://details?id=com.example.inter",
                                                             "https://play.google.com/store/apps/details?id=com.example.inter"}));
        EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
    }
}

TEST_F(HouseAd, APackageNameThatIsNotAStoreNameIsNotOpenedButTheAdStillCloses) {
    // Placed in the store address unchecked, the & would begin a second id parameter. The name has
    // to be refused as a whole, for the deep link and the web page alike.
    Open(1080, 1920, "com.example.game&id=x");
    test::LogCapture log;
    MyAPIController::ShowPromotionInterstitial();
    t.RunFor(0.5);
    t.Tap("promotionInterstitial/playNowBt");
    t.RunFor(0.3);
    EXPECT_TRUE(OpenedUrls().empty());
    EXPECT_TRUE(log.Has({"com.example.game&id=x", "not a store package name"})) << log.All();
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
}

TEST_F(HouseAd, WithoutAPackageNamePlayNowDoesNothingButCloseStillWorks) {
    Open();
    // Only the slot's data goes; the texture stays, so the ad can still be shown.
    api->apiData.promotionApps->interstitial.reset();
    MyAPIController::ShowPromotionInterstitial();
    t.RunFor(0.5);
    t.Tap("promotionInterstitial/playNowBt");
    t.RunFor(0.3);
    // Without a package name the press does not even close the ad.
    EXPECT_TRUE(MyAPIController::IsPromotionInterstitialShowing());
    MyAPIController::DestroyPromotionInterstitial();  // what the scenes' back key calls
    // Showing turns false inside the call, while the node is only checked as gone after the next
    // frame.
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
    t.Frame();
    EXPECT_EQ(Ad(), nullptr);
    EXPECT_TRUE(OpenedUrls().empty());
}

TEST_F(HouseAd, InTheHomeSceneButtonsBelowItAreIgnored) {
    Open();
    MyAPIController::ShowPromotionInterstitial();
    t.RunFor(0.5);
    t.Tap("promotionInterstitial/closeBt");  // over the home scene's add-coin button
    t.Frame();
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
    // The tap closed the ad and must not also reach the button beneath it, which would open this
    // layer.
    EXPECT_FALSE(t.Node("rewardLayer")->activeSelf());
}

TEST_F(HouseAd, InTheHomeSceneTheBackKeyClosesItAndDoesNothingElse) {
    Open();
    MyAPIController::ShowPromotionInterstitial();
    t.RunFor(0.5);
    t.world.input().backDown = true;
    t.Frame();
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
    // Checked after the same frame that closed the ad: one key press must not be handled by both
    // the ad and the scene.
    EXPECT_FALSE(t.Node("exitDialog")->activeSelf());
    t.Frame();
    EXPECT_EQ(Ad(), nullptr);
}

// The desktop answers a URL from a later frame: the house-ad has closed and its node is gone by
// then, and the web page still follows a failed deep link.
TEST_F(HouseAd, TheWebPageFallbackOutlivesTheClosedAd) {
    Open();
    test::DeferredUrlOpener urls;
    // Replaces the world's own opener, which answers at once, with one that holds each request
    // until the test answers it.
    platform::Services::urls = &urls;
    MyAPIController::ShowPromotionInterstitial();
    t.RunFor(0.5);
    t.Tap("promotionInterstitial/playNowBt");
    t.Frames(10);
    // Only the deep link so far: the web page must wait for the answer and not be opened alongside
    // it.
    ASSERT_EQ(urls.asked.size(), 1u);
    EXPECT_EQ(urls.asked[0].url, "market://details?id=com.example.inter");
    EXPECT_EQ(Ad(), nullptr);
    t.Frames(30);
    // The web page is asked for inside this call, with no frame in between, so the fallback cannot
    // depend on the ad's node or on a routine running there.
    urls.Answer(0, false);
    ASSERT_EQ(urls.asked.size(), 2u);
    EXPECT_EQ(urls.asked[1].url, "https://play.google.com/store/apps/details?id=com.example.inter");
    // The local opener is destroyed before the fixture's world, so the service pointer is set back
    // first.
    platform::Services::urls = &t.urls;
}

TEST_F(HouseAd, TheEndOfTheSceneRemovesIt) {
    Open();
    MyAPIController::ShowPromotionInterstitial();
    ASSERT_TRUE(t.Load(0));
    t.Frame();
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
    // Being removed by a scene change still counts as the one showing, so asking again gives
    // nothing.
    MyAPIController::ShowPromotionInterstitial();
    EXPECT_EQ(Ad(), nullptr);
}

}  // namespace
}  // namespace rb
