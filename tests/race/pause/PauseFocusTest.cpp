// The race scene's menus without a pointer: the focus highlight on the pause and game-over layer
// and on the dialogs opened from it, moved by menu keys and pressed through the same
// press-and-release rule as a pointer; the back key as the layer on top has it.
#include <cmath>
#include <set>
#include <string>

#include "platform/services/RewardedVideoService.h"
#include "platform/services/Services.h"
#include "race/pause/PauseFixture.h"

namespace rb::test {
namespace {

using platform::NavKey;

// A rewarded-video service with a video always ready (never shown here).
struct ReadyVideo : platform::RewardedVideoService {
    bool IsSupported() const override { return true; }
    bool IsInitialized() const override { return true; }
    void Initialize(const std::string&, bool) override {}
    bool IsReady(const std::string&) const override { return true; }
    void Show(const std::string&, ResultHandler) override {}
};

const char* const kButtons[] = {"continueBt", "exitBt",        "againBt",       "saveMeBt",         "addCoinBt",
                                "rewardVideoBt", "rewardCloseBt", "rewardFbInviteBt", "icon1Bt",   "icon2Bt",
                                "icon3Bt",    "ratingCloseBt", "star1",         "star2",            "star3",
                                "star4",      "star5"};

struct PauseFocus : PauseFixture {
    ReadyVideo video;
    platform::RewardedVideoService* before = platform::Services::rewarded;
    void TearDown() override {
        platform::Services::rewarded = before;
        PauseFixture::TearDown();
    }
    void Key(NavKey nav) {
        t.world.input().nav = nav;
        t.Frame();
    }
    void ConfirmDown() {
        t.world.input().confirmDown = true;
        t.Frame();
    }
    void ConfirmUp() {
        t.world.input().confirmUp = true;
        t.Frame();
    }
    // The button the highlight sits on (empty when it shows nowhere).
    std::string Focused() {
        auto found = t.world.FindNodes("focusHighlight", false);
        if (found.size() != 1 || !found[0]->activeInHierarchy()) return "";
        platform::Vec3 p = found[0]->worldPosition();
        for (const char* name : kButtons) {
            auto nodes = t.world.FindNodes(name, false);
            // Continue and Save Me share a place: only the shown one counts.
            if (nodes.size() != 1 || !nodes[0]->shape || !nodes[0]->activeInHierarchy()) continue;
            platform::Vec3 c = nodes[0]->TransformPoint({nodes[0]->shape->offset.x, nodes[0]->shape->offset.y, 0});
            if (std::fabs(c.x - p.x) < 1e-3f && std::fabs(c.y - p.y) < 1e-3f) return name;
        }
        return "?";
    }
    // Tabs to the named button (a test failure when the ring never reaches it).
    void FocusOn(const std::string& name) {
        for (int i = 0; i < 20 && Focused() != name; ++i) Key(NavKey::Next);
        ASSERT_EQ(Focused(), name);
    }
    // Every button Tab visits from the focused one until it comes round again.
    std::set<std::string> Ring() {
        Key(NavKey::Next);   // shows the highlight, or moves it when it shows already
        std::set<std::string> seen;
        const std::string first = Focused();
        for (int i = 0; i < 20 && seen.insert(Focused()).second; ++i) Key(NavKey::Next);
        EXPECT_EQ(Focused(), first) << "Tab comes round again";
        return seen;
    }
};

TEST_F(PauseFocus, TheRingVisitsTheButtonsOfTheLayerOnTop) {
    using Set = std::set<std::string>;
    Key(NavKey::Next);
    EXPECT_EQ(Focused(), "") << "while driving no button can be focused";

    Back();
    ASSERT_TRUE(Active("pauseLayer"));
    EXPECT_EQ(Ring(), (Set{"continueBt", "exitBt", "addCoinBt"})) << "paused";

    // The coin offer takes the focus; the pause layer's buttons under it are out of reach.
    FocusOn("addCoinBt");
    ConfirmDown();
    ConfirmUp();
    ASSERT_TRUE(Active("rewardLayer"));
    t.Frame();
    EXPECT_EQ(Ring(), (Set{"rewardCloseBt", "rewardFbInviteBt"})) << "coin offer, no video ready: its button cannot be pressed";
    platform::Services::rewarded = &video;
    t.Frame();
    EXPECT_EQ(Ring(), (Set{"rewardVideoBt", "rewardCloseBt", "rewardFbInviteBt"})) << "coin offer with a video";
    platform::Services::rewarded = before;
    // The back key closes the offer, and the focus goes back to the pause layer.
    Back();
    EXPECT_FALSE(Active("rewardLayer"));
    EXPECT_EQ(Ring(), (Set{"continueBt", "exitBt", "addCoinBt"})) << "paused again";

    gc->GameOver();
    t.Frame();
    EXPECT_EQ(Ring(), (Set{"againBt", "saveMeBt", "exitBt", "addCoinBt"})) << "game over";

    // The rate-us dialog (opened by Again before the player has rated) takes it too.
    GameParams::rateShown = false;
    FocusOn("againBt");
    ConfirmDown();
    ConfirmUp();
    ASSERT_TRUE(Active("rateUsDialog"));
    t.Frame();
    EXPECT_EQ(Ring(), (Set{"ratingCloseBt", "star1", "star2", "star3", "star4", "star5"})) << "rate us";
}

TEST_F(PauseFocus, ConfirmPressesOnTheKeyAndRunsTheButtonOnItsRelease) {
    Back();
    Key(NavKey::Next);
    ASSERT_EQ(Focused(), "continueBt");
    platform::SceneNode* bt = t.Node("continueBt");
    const platform::Vec3 rest = bt->localPosition;

    ConfirmDown();
    EXPECT_TRUE(Active("pauseLayer")) << "a press runs nothing until the release";
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(gc->selectedObj.get(), bt);
    EXPECT_NEAR(bt->localPosition.x, rest.x + 0.02f, 1e-5) << "the press shifts the button as a pointer's does";
    EXPECT_NEAR(bt->localPosition.y, rest.y - 0.02f, 1e-5);
    Key(NavKey::Next);
    EXPECT_EQ(Focused(), "continueBt") << "the focus stays on a held button";

    ConfirmUp();
    EXPECT_FALSE(Active("pauseLayer")) << "Continue ran on the release";
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_NEAR(bt->localPosition.x, rest.x, 1e-5);
    EXPECT_EQ(Focused(), "") << "the highlight leaves with the layer";

    // Paused again, the back key leaves the layer up; at the game over it leaves for home.
    Back();
    Back();
    EXPECT_TRUE(Active("pauseLayer"));
    gc->GameOver();
    Key(NavKey::Next);
    Back();
    t.Frame();
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
}

// Enter held on Continue when the window loses the focus: its release never comes here, and the
// press ends with nothing run.
TEST_F(PauseFocus, AConfirmKeyHeldWhenTheFocusGoesPressesNothing) {
    Back();
    Key(NavKey::Next);
    ASSERT_EQ(Focused(), "continueBt");
    const platform::Vec3 rest = t.Node("continueBt")->localPosition;
    ConfirmDown();
    t.world.input().confirmCancel = true;
    t.Frame();
    EXPECT_NEAR(t.Node("continueBt")->localPosition.x, rest.x, 1e-5) << "back at rest";
    ConfirmUp();
    EXPECT_TRUE(Active("pauseLayer")) << "Continue did not run";
    EXPECT_EQ(TimeScale(), 0);
    ConfirmDown();
    ConfirmUp();
    EXPECT_FALSE(Active("pauseLayer")) << "the next Enter presses it";
}

TEST_F(PauseFocus, EscapeThenEnterResumesTheRace) {
    Back();
    ASSERT_TRUE(Active("pauseLayer"));
    ConfirmDown();
    EXPECT_EQ(Focused(), "") << "the default button is pressed without showing the highlight";
    ConfirmUp();
    EXPECT_FALSE(Active("pauseLayer")) << "Enter pressed Continue";
    EXPECT_EQ(TimeScale(), 1);

    // At game over there is no default: the first Enter only shows the highlight.
    gc->GameOver();
    t.Frame();
    ConfirmDown();
    ConfirmUp();
    EXPECT_TRUE(Active("pauseLayer"));
    EXPECT_NE(Focused(), "");
}

}  // namespace
}  // namespace rb::test
