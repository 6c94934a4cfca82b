// The home menu's per-frame step: the back key before the pointer, the four press layers with
// their shifts, and releases that run at most one handler.
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "platform/core/World.h"
#include "promotion/MyAPIController.h"

namespace rb::test {
namespace {

TEST_F(HomeScene, BackKeyAndAPressInOneFrameHandleOnlyTheBackKey) {
    platform::Vec3 rest = Local("startBt");
    t.world.input().backDown = true;
    // Press() runs the frame itself, so the back key set above and this pointer press reach the
    // controller together.
    Press("startBt");
    EXPECT_TRUE(Active("exitDialog"));
    ExpectNear(Local("startBt"), rest, "Start not moved");
    EXPECT_FALSE(home->selectedObj);

    // The release finds nothing selected: no blink, no race.
    Release("startBt");
    // Start loads the race about 0.5 s after its release, so 0.8 s is long enough for a wrongly
    // started blink to show up as a scene change.
    t.RunFor(0.8);
    EXPECT_TRUE(Active("startText"));
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
}

// One scene serves the whole table, so a case has to leave the menu as it found it. The cases that
// are not selectable press a main menu button while a layer is open: it must neither be selected
// nor move.
TEST_F(HomeScene, OnlyTheActiveLayersButtonsTakeAPressEachWithItsShift) {
    struct Case {
        const char* layer;        // node to open first ("" = main menu)
        const char* button;
        bool selectable;
        float shift;              // world units right and down; 0 = selected without moving
    } cases[] = {
        {"", "startBt", true, 0.02f},
        {"", "touchBt", true, 0.02f},
        {"", "arrowRightBt", true, 0.02f},
        {"exitDialog", "noBt", true, 0.015f},
        {"exitDialog", "yesBt", true, 0.015f},
        {"exitDialog", "touchBt", false, 0},
        {"rateUsDialog", "star3", true, 0},
        {"rateUsDialog", "ratingCloseBt", true, 0.02f},
        {"rateUsDialog", "soundBt", false, 0},
        {"rewardLayer", "rewardCloseBt", true, 0.02f},
        {"rewardLayer", "rewardFbInviteBt", true, 0.02f},
        {"rewardLayer", "soundBt", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + c.button);
        if (std::string(c.layer) == "exitDialog") N("exitDialog")->SetActive(true);
        if (std::string(c.layer) == "rateUsDialog") home->RatingDialogActive();
        if (std::string(c.layer) == "rewardLayer") home->SetActiveRewardLayer(true);
        // Measured after the layer is open, so that only the press can account for a difference.
        // For Start the press adds 0.02 to x and takes 0.02 from y.
        platform::Vec3 before = N(c.button)->worldPosition();
        Press(c.button);
        platform::Vec3 after = N(c.button)->worldPosition();
        // A button outside the open layer must leave the selection empty, not merely stay in
        // place.
        EXPECT_EQ(home->selectedObj.get(), c.selectable ? N(c.button) : nullptr);
        EXPECT_NEAR(after.x - before.x, c.shift, 1e-5);
        EXPECT_NEAR(after.y - before.y, -c.shift, 1e-5);
        // Released over empty sky: everything goes back, nothing runs, nothing stays selected.
        ReleaseAt(0.5f, 0.36f);
        ExpectNear(N(c.button)->worldPosition(), before, "back at rest");
        EXPECT_FALSE(home->selectedObj);
        // All three layers are closed whichever one was opened; one left open would take the
        // presses of the next case.
        N("exitDialog")->SetActive(false);
        N("rateUsDialog")->SetActive(false);
        home->SetActiveRewardLayer(false);
    }
    // The releases over empty sky must not have run Start, Yes or a star: no race, no quit request
    // and no rating.
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
    EXPECT_FALSE(t.world.app().quitRequested);
    EXPECT_FALSE(GameParams::doRated);
}

TEST_F(HomeScene, WhileTheHouseAdShowsPressesAreIgnoredAndBackClosesIt) {
    ASSERT_TRUE(MyAPIController::instance);
    // A plain node is enough to stand in for the ad: once the field holds it, the controller
    // reports the ad as showing.
    MyAPIController::instance->loadedPromotionInterstitial = t.world.CreateNode("houseAd");
    ASSERT_TRUE(MyAPIController::IsPromotionInterstitialShowing());
    platform::Vec3 rest = Local("startBt");
    Press("startBt");
    EXPECT_FALSE(home->selectedObj);
    ExpectNear(Local("startBt"), rest, "Start not moved");
    // The release is sent as well, because handlers run on release; the scene check at the end
    // shows that Start did not run.
    Release("startBt");

    t.world.input().backDown = true;
    t.Frame();
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
    EXPECT_FALSE(Active("exitDialog"));   // the back key went to the house-ad alone
    t.RunFor(0.8);
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
}

TEST_F(HomeScene, BackClosesTheCoinOfferSilentlyBeforeTheExitDialog) {
    t.Tap("addCoinBt");
    ASSERT_TRUE(Active("rewardLayer"));
    // Waits out any click sound from the tap on the coin button, so the last check hears only what
    // the back key does.
    Quiet();
    t.world.input().backDown = true;
    t.Frame();
    EXPECT_FALSE(Active("rewardLayer"));
    EXPECT_TRUE(Active("addCoinBt"));
    EXPECT_FALSE(Active("exitDialog"));
    EXPECT_FALSE(ClickPlaying());
}

// A handler needs press and release on the same button. Here neither button's handler may run:
// sound stays on, and the race is not loaded even after the time Start would need.
TEST_F(HomeScene, ReleaseOverAnotherButtonRunsNoHandler) {
    Press("soundBt");
    Release("startBt");
    EXPECT_TRUE(GameParams::sound);
    t.RunFor(0.8);
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
}

TEST_F(HomeScene, ADisabledArrowCannotBePressed) {
    // Touch mode: the left arrow is switched off.
    Press("arrowLeftBt");
    EXPECT_FALSE(home->selectedObj);
    Release("arrowLeftBt");
    t.RunFor(0.5);
    EXPECT_EQ(GameParams::controlType, GameParams::TOUCH);
    // The control frame rests at x = 0 in touch mode; the half second before this gives a wrongly
    // started move time to show.
    EXPECT_FLOAT_EQ(Local("controlFrameObj").x, 0);
}

TEST_F(HomeScene, LabelTouchesTheTopLeftCornerOnEveryScreenShape) {
    // Two shapes are 9:16 at different pixel sizes, one is narrower (9:20) and one wider (3:4), so
    // the label's place has to follow the shape of the view and not the number of pixels.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1080, 1920}, {1080, 2400}, {1536, 2048}, {720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        t.world.camera().screenWidth = w;
        t.world.camera().screenHeight = h;
        t.Frame();   // a window that changed shape: the next frame lays the scene out again
        platform::SceneNode* label = N("promotionAdsLabel");
        // The sprite's size is scaled by the node and halved, giving the distance from the label's
        // centre to its edge. The centre minus this half width must meet the left edge of the
        // view, and the centre plus the half height its top edge.
        float halfW = label->sprite->sprite->width() * label->localScale.x / 2;
        float halfH = label->sprite->sprite->height() * label->localScale.y / 2;
        platform::Vec3 p = label->worldPosition();
        EXPECT_NEAR(p.x - halfW, -t.world.camera().halfWidth(), 1e-4);
        EXPECT_NEAR(p.y + halfH, t.world.camera().halfHeight, 1e-4);
    }
}

}  // namespace
}  // namespace rb::test
