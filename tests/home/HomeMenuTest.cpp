// Leaving the menu (exit dialog, Start, Rate), the rate-us dialog's redirect and the toasts.
#include <algorithm>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "ui/Toast.h"
#include "platform/core/World.h"

namespace rb::test {
namespace {

// Goes through the three ways out of the dialog in turn, opening it again with the back key before
// the second and third: back, No and Yes.
TEST_F(HomeScene, BackOpensAndClosesTheExitDialogAndYesQuits) {
    t.world.input().backDown = true;
    t.Frame();
    EXPECT_TRUE(Active("exitDialog"));
    EXPECT_FALSE(Active("promotionComponents"));
    EXPECT_FALSE(ClickPlaying());   // the back key is silent

    t.world.input().backDown = true;
    t.Frame();
    EXPECT_FALSE(Active("exitDialog"));

    t.world.input().backDown = true;
    t.Frame();
    t.Tap("noBt");
    EXPECT_FALSE(Active("exitDialog"));
    // No plays the click, unlike the back key, which opened the dialog in silence.
    EXPECT_TRUE(ClickPlaying());
    EXPECT_FALSE(t.world.app().quitRequested);

    t.world.input().backDown = true;
    t.Frame();
    t.Tap("yesBt");
    EXPECT_FALSE(Active("exitDialog"));
    // Quitting is only a request flag here, so the test can go on and look at it.
    EXPECT_TRUE(t.world.app().quitRequested);
}

TEST_F(HomeScene, BackClosesTheRateUsDialogFirst) {
    home->RatingDialogActive();
    t.world.input().backDown = true;
    t.Frame();
    EXPECT_FALSE(Active("rateUsDialog"));
    EXPECT_FALSE(Active("exitDialog"));
    // Back does click when it closes this dialog, though it is silent when it opens the exit
    // dialog or closes the coin offer.
    EXPECT_TRUE(ClickPlaying());
}

TEST_F(HomeScene, StartBlinksItsLabelThenLoadsTheRaceAfterHalfASecond) {
    EXPECT_TRUE(t.world.app().keepScreenOn);
    EXPECT_EQ(t.world.app().targetFrameRate, 60);
    t.Tap("startBt");
    ExpectNear(Local("hand"), {-1.5f, -1.13f, 0}, "hand beside Start");
    double started = t.world.time().gameTime();   // the release frame started the blink

    std::vector<double> changes;   // game time of each change of the label
    // The label is already off in the release frame. The list therefore starts with the first
    // return to "on", not with this change.
    bool shown = Active("startText");
    EXPECT_FALSE(shown);
    double loadedAt = -1;
    // The limit ends the loop if the race never loads; loadedAt then stays at -1 and fails the
    // lower bound below.
    for (int i = 0; i < 60 && loadedAt < 0; ++i) {
        t.Frame();
        // The scene is checked before the label, because the label belongs to the home scene and
        // must not be looked up once the race has replaced it.
        if (t.world.activeSceneIndex() == 1) {
            loadedAt = t.world.time().gameTime() - started;
            break;
        }
        if (Active("startText") != shown) {
            shown = !shown;
            changes.push_back(t.world.time().gameTime() - started);
        }
    }
    // off at once, then on, off, on, off 0.1 s apart; the last "on" comes with the load.
    ASSERT_EQ(changes.size(), 4u);
    // Change i is due at 0.1 * (i + 1) s: on at 0.1, off at 0.2, on at 0.3, off at 0.4. The
    // tolerance is one and a half frames at 60 per second, 0.025 s.
    for (size_t i = 0; i < changes.size(); ++i) EXPECT_NEAR(changes[i], 0.1 * (i + 1), 1.5 / 60) << i;
    EXPECT_GE(loadedAt, 0.5 - 1e-6);
    EXPECT_LE(loadedAt, 0.5 + 2.5 / 60);
}

TEST_F(HomeScene, StartSaysTheRaceComesSoItsArtLoadsWhileTheButtonBlinks) {
    EXPECT_TRUE(t.world.upcomingArt().textures.empty());
    t.Tap("startBt");
    const std::vector<platform::TextureRef> ahead = t.world.upcomingArt().textures;
    EXPECT_FALSE(ahead.empty()) << "the tap says the race comes next, half a second before it loads";
    for (int i = 0; i < 60 && t.world.activeSceneIndex() != 1; ++i) t.Frame();
    ASSERT_EQ(t.world.activeSceneIndex(), 1);
    // Every page the race's first frame needs was among those loaded ahead: its road included.
    for (const platform::TextureRef& page : t.world.sceneArt().textures)
        EXPECT_NE(std::find(ahead.begin(), ahead.end(), page), ahead.end()) << page->path << " was not loaded ahead";
    EXPECT_TRUE(t.world.upcomingArt().textures.empty()) << "nothing is said to come once the race is here";
}

TEST_F(HomeScene, TheRaceIsReadWhileTheMenuIdlesNotInTheFrameStartIsTapped) {
    EXPECT_EQ(t.world.sceneReadAhead(), -1) << "the menu's first frames read nothing more";
    t.RunFor(0.6);
    EXPECT_EQ(t.world.sceneReadAhead(), GameParams::GAME_SCENE);
    t.Tap("startBt");
    EXPECT_EQ(t.world.sceneReadAhead(), GameParams::GAME_SCENE);
    for (int i = 0; i < 60 && t.world.activeSceneIndex() != 1; ++i) t.Frame();
    EXPECT_EQ(t.world.activeSceneIndex(), 1);
    EXPECT_EQ(t.world.sceneReadAhead(), -1);
}

TEST_F(HomeScene, RateBlinksThenOpensTheDialogEmpty) {
    GameParams::doRated = true;   // the home menu asks whatever was answered before
    t.Tap("rateBt");
    ExpectNear(Local("hand"), {-1.5f, -2.08f, 0}, "hand beside Rate");
    EXPECT_FALSE(Active("rateText"));
    // Long enough for the blinking to end, which must leave the label visible and the dialog open.
    t.RunFor(0.6);
    EXPECT_TRUE(Active("rateText"));
    EXPECT_TRUE(Active("rateUsDialog"));
    EXPECT_TRUE(GameParams::rateShown);
    // The stars start empty even though doRated was set above: an earlier answer is not shown
    // again.
    for (const char* s : {"star1", "star2", "star3", "star4", "star5"}) EXPECT_EQ(SpriteName(s), "star_norate") << s;
    EXPECT_EQ(SpriteName("ratingCloseBtText"), "caption_later");
    EXPECT_FALSE(Active("ratingThanksText"));
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
}

TEST_F(HomeScene, ThreeStarsRateWithoutTheStore) {
    home->RatingDialogActive();
    t.Tap("star3");
    for (const char* s : {"star1", "star2", "star3"}) EXPECT_EQ(SpriteName(s), "star_rated") << s;
    for (const char* s : {"star4", "star5"}) EXPECT_EQ(SpriteName(s), "star_norate") << s;
    EXPECT_EQ(N("ratingThanksText")->text->text, "Thank you for your rating!.");
    EXPECT_TRUE(Active("ratingThanksText"));
    EXPECT_EQ(SpriteName("ratingCloseBtText"), "caption_done");
    // The rating is saved by the tap on the star itself; the dialog has not been closed yet.
    EXPECT_EQ(t.prefs.GetInt("adjflakjdfadfjs.rated"), 1);
    // Longer than the wait of about one second before a redirect, so an unwanted one would have
    // been recorded by now.
    t.RunFor(1.5);
    EXPECT_TRUE(Active("rateUsDialog"));
    EXPECT_TRUE(t.urls.entries().empty());
}

TEST_F(HomeScene, RedirectFiresAfterTheDialogWasClosedAndWhileGameTimeStands) {
    home->RatingDialogActive();
    t.Tap("star5");
    EXPECT_EQ(N("ratingThanksText")->text->text, "Thank you for your rating!\nRedirecting to Google Play...");
    t.Tap("ratingCloseBt");
    EXPECT_FALSE(Active("rateUsDialog"));
    t.world.time().setTimeScale(0);   // the redirect waits in real time
    t.RunFor(0.8);
    // No link after 0.8 s, but both after 0.3 s more. The wait must go on although the dialog is
    // closed and the game's time scale is 0.
    EXPECT_TRUE(t.urls.entries().empty());
    t.RunFor(0.3);
    t.world.time().setTimeScale(1);
    ASSERT_EQ(t.urls.entries().size(), 2u);
    // The store link is tried first. It does not open here, so the web page follows as the second
    // entry.
    EXPECT_EQ(t.urls.entries()[0].url, "market://details?id=com.motorlane.roadbrawl");
    EXPECT_FALSE(t.urls.entries()[0].opened);
    EXPECT_EQ(t.urls.entries()[1].url, "https://play.google.com/store/apps/details?id=com.motorlane.roadbrawl");
    EXPECT_TRUE(t.urls.entries()[1].opened);
}

TEST_F(HomeScene, FourThenTwoStarsStillRedirectOnce) {
    home->RatingDialogActive();
    t.Tap("star4");
    // The lower rating changes the message but does not call off the redirect that four stars
    // started.
    t.Tap("star2");
    EXPECT_EQ(N("ratingThanksText")->text->text, "Thank you for your rating!.");
    t.RunFor(1.1);
    // A second redirect would make this four entries.
    EXPECT_EQ(t.urls.entries().size(), 2u);   // one deep link attempt and its web page
    // The redirect closes the dialog without a tap on its button, whereas after three stars alone
    // it stays open.
    EXPECT_FALSE(Active("rateUsDialog"));
}

TEST_F(HomeScene, TwoOverlappingToastsTheFirstSlideHidesTheNotice) {
    platform::SceneNode* notice = N("noticeObj");
    home->ToastFailed("Video was skipped.");
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(N("noticeText")->text->text, "Video was skipped.");
    EXPECT_EQ(N("noticeText")->text->color, ui::TOAST_FAILED_COLOR);
    EXPECT_EQ(N("noticeBorder")->sprite->color, ui::TOAST_FAILED_COLOR);

    t.RunFor(1.0);
    home->ToastSuccess("Video completed. 5 coins added!");
    EXPECT_EQ(N("noticeText")->text->text, "Video completed. 5 coins added!");
    EXPECT_EQ(N("noticeBorder")->sprite->color, ui::TOAST_SUCCESS_COLOR);
    // The second toast reuses the same notice node, so it starts from the resting place at x = 0
    // while the first toast's routine is still running.
    ExpectNear(notice->localPosition, {0, 0, 0}, "second toast at rest");

    t.RunFor(1.15);   // 2.15 s after the first: its slide is under way
    EXPECT_TRUE(notice->activeSelf());
    // Part of the way from rest at 0 to the hidden place at 7.21. The first routine moves the
    // notice although it now shows the second message, which is therefore gone at most 1.4 s after
    // it appeared.
    EXPECT_GT(notice->localPosition.x, 0.5f);
    EXPECT_LT(notice->localPosition.x, 7.21f);
    t.RunFor(0.25);   // the first slide is over: the second toast goes with it
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_FLOAT_EQ(notice->localPosition.x, 7.21f);

    // Now 3.2 s after the first toast and 2.2 s after the second, whose own slide is under way.
    // That slide must not make the notice visible again.
    t.RunFor(0.8);    // the second routine slides the hidden notice in its own time
    EXPECT_FALSE(notice->activeSelf());
    t.RunFor(1.4);
    EXPECT_FALSE(notice->activeSelf());
    // With both routines over, the notice has to end at its hidden place, ready for the next
    // toast.
    EXPECT_FLOAT_EQ(notice->localPosition.x, 7.21f);
}

}  // namespace
}  // namespace rb::test
