// The race scene's rate-us dialog: the once-per-process gate, the stars, and the store redirect
// that runs in real time while the game stands still.
#include "race/pause/PauseFixture.h"

namespace rb::test {
namespace {

const char* const kStoreLink = "market://details?id=com.motorlane.roadbrawl";
const char* const kStoreWebPage = "https://play.google.com/store/apps/details?id=com.motorlane.roadbrawl";

TEST_F(PauseFixture, TheGateOpensTheDialogOnceInPlaceOfSaveMeOrAgain) {
    GameParams::rateShown = false;
    GameParams::coin = 50;
    gc->GameOver();

    t.Tap("saveMeBt");
    EXPECT_TRUE(Active("rateUsDialog"));
    EXPECT_TRUE(GameParams::rateShown);
    EXPECT_FALSE(Saved("rated").has_value());   // opening is not saved
    EXPECT_EQ(GameParams::coin, 50);
    EXPECT_EQ(gc->saveMeCount, 0);
    EXPECT_TRUE(GameParams::isGameOver);
    // Opened in its first state: empty stars, the later caption, no thank-you line.
    for (auto* s : {"star1", "star2", "star3", "star4", "star5"}) EXPECT_EQ(SpriteName(s), "star_norate");
    EXPECT_EQ(SpriteName("ratingCloseBtText"), "caption_later");
    EXPECT_FALSE(Active("ratingThanksText"));

    // The back key closes it; the next press acts.
    Back();
    EXPECT_FALSE(Active("rateUsDialog"));
    EXPECT_TRUE(Active("pauseLayer"));
    t.Tap("saveMeBt");
    EXPECT_FALSE(Active("rateUsDialog"));
    EXPECT_EQ(GameParams::coin, 45);
}

TEST_F(PauseFixture, APlayerWhoRatedIsNeverAsked) {
    GameParams::rateShown = false;
    GameParams::doRated = true;
    gc->GameOver();
    t.Tap("againBt");
    EXPECT_FALSE(GameParams::rateShown);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(t.Node("rateUsDialog")->activeSelf());
}

TEST_F(PauseFixture, ThreeStarsRateWithoutRedirect) {
    Back();
    gc->RatingDialogActive();
    t.Tap("star3");
    for (auto* s : {"star1", "star2", "star3"}) EXPECT_EQ(SpriteName(s), "star_rated");
    for (auto* s : {"star4", "star5"}) EXPECT_EQ(SpriteName(s), "star_norate");
    EXPECT_TRUE(Active("ratingThanksText"));
    EXPECT_EQ(Text("ratingThanksText"), "Thank you for your rating!");
    EXPECT_EQ(SpriteName("ratingCloseBtText"), "caption_done");
    EXPECT_TRUE(GameParams::doRated);
    EXPECT_EQ(Saved("rated"), 1);
    t.RunFor(2);
    EXPECT_TRUE(Active("rateUsDialog"));
    EXPECT_TRUE(t.urls.entries().empty());

    // Opening it again shows it empty.
    gc->RatingDialogActive();
    EXPECT_EQ(SpriteName("star1"), "star_norate");
    EXPECT_FALSE(Active("ratingThanksText"));
    EXPECT_EQ(Text("ratingThanksText"), "Thank you for your rating!.");
}

TEST_F(PauseFixture, FiveStarsRedirectAfterOneRealSecondWhileTheGameStandsStill) {
    GameParams::rateShown = false;
    gc->GameOver();
    t.Tap("againBt");
    ASSERT_TRUE(Active("rateUsDialog"));
    double gameTime = t.world.time().gameTime();

    t.Tap("star5");
    EXPECT_EQ(Text("ratingThanksText"), "Thank you for your rating!\nRedirecting to Google Play...");
    t.RunFor(0.9);
    EXPECT_TRUE(Active("rateUsDialog"));
    EXPECT_TRUE(t.urls.entries().empty());
    t.RunFor(0.2);
    EXPECT_FALSE(Active("rateUsDialog"));
    // The store link first; headless has no store app, so its web page follows.
    ASSERT_EQ(t.urls.entries().size(), 2u);
    EXPECT_EQ(t.urls.entries()[0].url, kStoreLink);
    EXPECT_FALSE(t.urls.entries()[0].opened);
    EXPECT_EQ(t.urls.entries()[1].url, kStoreWebPage);
    EXPECT_TRUE(t.urls.entries()[1].opened);
    EXPECT_EQ(t.world.time().gameTime(), gameTime);
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(Active("pauseLayer"));
}

TEST_F(PauseFixture, ARedirectIsNotCancelledByClosingOrAnotherRating) {
    Back();
    gc->RatingDialogActive();
    t.Tap("star4");
    t.Tap("star2");
    EXPECT_EQ(Text("ratingThanksText"), "Thank you for your rating!");
    t.Tap("ratingCloseBt");
    EXPECT_FALSE(Active("rateUsDialog"));
    t.RunFor(1.0);
    ASSERT_FALSE(t.urls.entries().empty());
    EXPECT_EQ(t.urls.entries()[0].url, kStoreLink);
}

}  // namespace
}  // namespace rb::test
