// The coin offer in both scenes: the video button's look and shape each frame, the three video
// results with the coins saved at once, the home layer's add-coin button, and a result that
// arrives after its scene was left.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "home/HomeController.h"
#include "race/GameController.h"

namespace rb::test {
namespace {

using VideoMode = platform::SimulatedAdNetwork::VideoMode;

constexpr platform::Color kReadyLook{1.0f, 203.0f / 255.0f, 68.0f / 255.0f, 1.0f};
constexpr platform::Color kWaitingLook{69.0f / 255.0f, 69.0f / 255.0f, 69.0f / 255.0f, 1.0f};
constexpr platform::Color kSuccessColor{51.0f / 255.0f, 1.0f, 235.0f / 255.0f, 1.0f};
constexpr platform::Color kFailedColor{1.0f, 133.0f / 255.0f, 133.0f / 255.0f, 1.0f};

void ExpectColor(const platform::Color& got, const platform::Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-4) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4) << what;
}

// The home scene with its reward layer opened by the add-coin button.
void OpenHomeOffer(AdsWorld& t) {
    ASSERT_TRUE(t.Load(0));
    t.Frames(2);
    t.Tap("addCoinBt");
    ASSERT_TRUE(t.Active("rewardLayer"));
}

// The race scene, paused, with its reward layer open.
void OpenRaceOffer(AdsWorld& t) {
    // The first home scene of the process initialised the video service; the race relies on it.
    t.net->Initialize(t.config.GetString("rewardedGameId"), false);
    ASSERT_TRUE(t.Load(1));
    t.Frames(2);
    // The back key pauses the race; the pause layer's add-coin button opens the offer.
    t.world.input().backDown = true;
    t.Frame();
    ASSERT_TRUE(t.Active("pauseLayer"));
    t.Tap("addCoinBt");
    ASSERT_TRUE(t.Active("rewardLayer"));
}

TEST(CoinOfferTest, HomeLayerSwapsWithTheAddCoinButton) {
    AdsWorld t;
    OpenHomeOffer(t);
    EXPECT_FALSE(t.Active("addCoinBt"));
    t.Tap("rewardCloseBt");
    EXPECT_FALSE(t.Active("rewardLayer"));
    EXPECT_TRUE(t.Active("addCoinBt"));
}

TEST(CoinOfferTest, VideoButtonFollowsReadinessEveryFrame) {
    for (int scene : {0, 1}) {
        SCOPED_TRACE(scene == 0 ? "home" : "race");
        AdsWorld t;
        t.net->SetVideoMode(VideoMode::Unavailable);
        if (scene == 0) OpenHomeOffer(t);
        else OpenRaceOffer(t);
        platform::SceneNode* bt = t.Node("rewardVideoBt");
        platform::SceneNode* icon = t.Node("rewardVideoIcon");
        ASSERT_TRUE(bt && bt->shape && icon);
        auto expectLook = [&](bool ready) {
            ExpectColor(bt->sprite->color, ready ? kReadyLook : kWaitingLook, "video button");
            ExpectColor(icon->sprite->color, ready ? kReadyLook : kWaitingLook, "video icon");
            EXPECT_EQ(bt->shape->enabled, ready);
            EXPECT_EQ(t.Active("rewardCoinLayer"), ready);
            EXPECT_EQ(t.Active("rewardWaitingText"), !ready);
        };
        expectLook(false);
        // A press on the waiting button does nothing: its shape is off.
        t.Tap("rewardVideoBt");
        t.Frame();
        EXPECT_EQ(t.net->videosShown(), 0);

        t.net->SetVideoMode(VideoMode::Finished);
        t.Frame();
        expectLook(true);
        t.net->SetVideoMode(VideoMode::Unavailable);
        t.Frame();
        expectLook(false);
    }
}

TEST(CoinOfferTest, ResultsCreditAndSaveAtOnce) {
    struct Case {
        VideoMode mode;
        int coinsAdded;
        const char* notice;
        bool success;
    };
    const Case cases[] = {
        {VideoMode::Finished, 5, "Video completed. 5 coins added!", true},
        {VideoMode::Skipped, 0, "Video was skipped.", false},
        {VideoMode::Failed, 0, "Video failed to show.", false},
    };
    for (int scene : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(scene == 0 ? "home: " : "race: ") + c.notice);
            AdsWorld t;
            if (scene == 0) OpenHomeOffer(t);
            else OpenRaceOffer(t);
            int before = GameParams::coin;
            t.net->SetVideoMode(c.mode);
            int flushes = t.prefs.flushCount();
            t.Tap("rewardVideoBt");
            // Nothing is credited while the video plays.
            t.RunFor(t.net->videoSeconds() - 0.5);
            EXPECT_EQ(GameParams::coin, before);
            t.RunFor(1.0);
            EXPECT_FALSE(t.net->videoShowing());
            EXPECT_EQ(t.net->videosShown(), c.mode == VideoMode::Failed ? 0 : 1);

            EXPECT_EQ(GameParams::coin, before + c.coinsAdded);
            EXPECT_EQ(t.Node("totalCoinText")->text->text, std::to_string(before + c.coinsAdded));
            if (c.coinsAdded) {
                EXPECT_EQ(t.SavedCoins(), before + c.coinsAdded);
                EXPECT_GT(t.prefs.flushCount(), flushes) << "the credit is flushed at once";
            }
            const char* noticeText = scene == 0 ? "noticeText" : "rewardNoticeText";
            platform::SceneNode* text = t.Node(noticeText);
            ASSERT_TRUE(text && text->text);
            EXPECT_EQ(text->text->text, c.notice);
            ExpectColor(text->text->color, c.success ? kSuccessColor : kFailedColor, noticeText);
            if (scene == 1) {
                EXPECT_TRUE(t.Active("rewardNoticeObj"));
                EXPECT_FALSE(t.Active("noticeObj"));
                ExpectColor(t.Node("rewardNoticeBorder")->sprite->color, c.success ? kSuccessColor : kFailedColor,
                            "reward notice border");
                // Opening or closing the layer hides the reward notice again.
                t.world.FindBehaviour<GameController>()->OnRewardCloseBtClick();
                t.Frame();
                EXPECT_FALSE(t.Active("rewardNoticeObj"));
            }
        }
    }
}

TEST(CoinOfferTest, AVideoSkippedByTheViewerCreditsNothing) {
    AdsWorld t;
    OpenHomeOffer(t);
    t.Tap("rewardVideoBt");
    ASSERT_TRUE(t.net->videoShowing());
    EXPECT_FALSE(t.Active("ad_skip")) << "no skipping in the first second";
    t.RunFor(1.1);
    ASSERT_TRUE(t.Active("ad_skip"));
    // The skip press is the advert's: the reward layer under it keeps its buttons.
    t.Tap("ad_skip");
    t.Frame();
    EXPECT_FALSE(t.net->videoShowing());
    EXPECT_EQ(GameParams::coin, 5);
    EXPECT_EQ(t.Node("noticeText")->text->text, "Video was skipped.");
    EXPECT_TRUE(t.Active("rewardLayer"));
}

TEST(CoinOfferTest, AResultAfterTheSceneWasLeftStillSavesItsCoins) {
    for (int scene : {0, 1}) {
        SCOPED_TRACE(scene == 0 ? "home" : "race");
        AdsWorld t;
        if (scene == 0) OpenHomeOffer(t);
        else OpenRaceOffer(t);
        t.Tap("rewardVideoBt");
        ASSERT_TRUE(t.net->videoShowing());
        // The scene goes while the video plays (the advert's nodes survive the load).
        t.world.LoadScene(scene == 0 ? 1 : 0);
        t.Frame();
        ASSERT_TRUE(t.net->videoShowing());
        t.RunFor(t.net->videoSeconds() + 0.1);
        EXPECT_FALSE(t.net->videoShowing());
        EXPECT_EQ(GameParams::coin, 10);
        EXPECT_EQ(t.SavedCoins(), 10);
    }
}

}  // namespace
}  // namespace rb::test
