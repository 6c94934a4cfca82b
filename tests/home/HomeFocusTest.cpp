// Menus without a pointer: the focus highlight on the home scene's buttons, moved by menu keys
// and pressed through the same press-and-release rule as a pointer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "home/HomeFixture.h"

namespace rb::test {
namespace {

using platform::NavKey;

// Drives the menu by keys alone and reads the focus back from the scene: the focused button is
// worked out from where the highlight node stands, not asked of the controller.
struct HomeFocus : HomeScene {
    void Key(NavKey nav) {
        t.world.input().nav = nav;
        t.Frame();
    }
    // Press and release go in separate frames, because a button acts on the release and the frame
    // between them must see it held.
    void Confirm() {
        t.world.input().confirmDown = true;
        t.Frame();
        t.world.input().confirmUp = true;
        t.Frame();
    }
    // Null for no node and also for more than one, so a duplicated highlight fails the tests that
    // expect a button's name.
    platform::SceneNode* Highlight() {
        auto found = t.world.FindNodes("focusHighlight", false);
        return found.size() == 1 ? found[0] : nullptr;
    }
    // The name of the button the highlight sits on (empty when it shows nowhere).
    std::string Focused() {
        platform::SceneNode* h = Highlight();
        if (!h || !h->activeInHierarchy()) return "";
        platform::Vec3 p = h->worldPosition();
        for (const char* name : {"startBt", "rateBt", "tiltBt", "touchBt", "soundBt", "addCoinBt", "yesBt", "noBt",
                                 "arrowLeftBt", "arrowRightBt", "rewardVideoBt", "rewardCloseBt"}) {
            auto found = t.world.FindNodes(name, false);
            if (found.size() != 1 || !found[0]->shape) continue;
            // The highlight is compared with the centre of the button's press shape, not with the
            // node's origin. TransformPoint carries the shape's offset into world space, where the
            // highlight's position is also read.
            platform::Vec3 c = found[0]->TransformPoint({found[0]->shape->offset.x, found[0]->shape->offset.y, 0});
            if (std::fabs(c.x - p.x) < 1e-3f && std::fabs(c.y - p.y) < 1e-3f) return name;
        }
        // Shown, but on none of the listed buttons. This differs from the empty result, so a
        // misplaced highlight cannot pass for a hidden one.
        return "?";
    }
};

TEST_F(HomeFocus, NoHighlightUntilAKeyAndAPointerPressHidesIt) {
    t.RunFor(0.5);
    Press("soundBt");
    Release("soundBt");
    EXPECT_EQ(Highlight(), nullptr) << "a pointer-only player never gets the highlight node";
    t.RunFor(0.5);
    Key(NavKey::Next);
    EXPECT_EQ(Focused(), "startBt") << "the first key shows the focus on the first button";
    Press("soundBt");
    EXPECT_EQ(Focused(), "");
    Release("soundBt");
    // Down only brings the highlight back here. With the highlight already showing, the same key
    // moves the focus off Start, as the arrow test below checks.
    Key(NavKey::Down);
    EXPECT_EQ(Focused(), "startBt") << "the next key shows it again where it was";
}

TEST_F(HomeFocus, TabStepsThroughEveryPressableButtonAndEnterPressesIt) {
    Key(NavKey::Next);
    std::vector<std::string> seen{Focused()};
    // A round of up to 12 buttons gets back to the first one. If Tab never returns there, the
    // limit ends the walk and the check after the loop fails.
    for (int i = 0; i < 12; ++i) {
        Key(NavKey::Next);
        seen.push_back(Focused());
        if (seen.back() == seen.front()) break;
    }
    EXPECT_EQ(seen.front(), seen.back()) << "Tab comes round again";
    for (const char* name : {"startBt", "rateBt", "soundBt", "addCoinBt"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "yesBt"), seen.end()) << "the closed dialog's buttons are not reachable";

    // The walk ended on the first button, so the first step back also has to wrap round to the end
    // of the order.
    Key(NavKey::Previous);
    Key(NavKey::Previous);
    Key(NavKey::Next);
    Key(NavKey::Next);
    EXPECT_EQ(Focused(), seen.front()) << "Shift-Tab goes back the same way";

    while (Focused() != "soundBt") Key(NavKey::Next);
    const bool sound = GameParams::sound;
    // The two halves of Confirm() are written out so that the state between press and release can
    // be checked.
    t.world.input().confirmDown = true;
    t.Frame();
    EXPECT_EQ(GameParams::sound, sound) << "a press runs nothing until the release";
    EXPECT_TRUE(home->selectedObj);
    t.world.input().confirmUp = true;
    t.Frame();
    EXPECT_NE(GameParams::sound, sound);
}

TEST_F(HomeFocus, ArrowsGoToTheNearestButtonThatWayAndADialogTakesTheFocus) {
    Key(NavKey::Next);
    ASSERT_EQ(Focused(), "startBt");
    const float startY = N("startBt")->worldPosition().y;
    Key(NavKey::Down);
    ASSERT_NE(Focused(), "startBt");
    // World y grows upward, so a lower button has the smaller y. The button reached is not named,
    // only its direction is.
    EXPECT_LT(N(Focused())->worldPosition().y, startY);
    Key(NavKey::Up);
    EXPECT_EQ(Focused(), "startBt");

    t.world.input().backDown = true;   // the exit dialog
    t.Frame();
    ASSERT_TRUE(Active("exitDialog"));
    // The focus is read one frame after the dialog opened, so it need not move in the opening
    // frame itself.
    t.Frame();
    std::string f = Focused();
    EXPECT_TRUE(f == "yesBt" || f == "noBt") << f;
    while (Focused() != "noBt") Key(NavKey::Next);
    Confirm();
    EXPECT_FALSE(Active("exitDialog")) << "No closes the dialog";
    // The hidden No button must not keep the focus; no highlight at all would pass here too.
    EXPECT_NE(Focused(), "noBt");
}

// With nothing highlighted, Enter presses the screen's default button at once: Start on the menu,
// No in the exit dialog (where the highlight also starts), so Escape, Enter, Enter never quits.
TEST_F(HomeFocus, EnterWithNothingHighlightedPressesTheDefaultButton) {
    struct Case {
        const char* name;
        const char* keys;     // B back, E Enter (press and release), T Tab
        const char* focused;  // the highlighted button afterwards ("" none)
        bool dialogOpen;
        int scene;            // after the start sequence's blink
    } cases[] = {
        {"Enter on the menu presses Start", "E", "", false, 1},
        {"Escape, Enter presses No", "BE", "", false, 0},
        {"Escape, Enter, Enter: No, then Start", "BEE", "", false, 1},
        {"Escape, Tab shows the highlight on No", "BT", "noBt", true, 0},
        {"Escape, Tab, Enter presses No; the focus goes back to Start", "BTE", "startBt", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();   // the home scene afresh
        for (const char* k = c.keys; *k; ++k) {
            if (*k == 'B') {
                t.world.input().backDown = true;
                t.Frame();
            }
            if (*k == 'E') Confirm();
            if (*k == 'T') Key(NavKey::Next);
        }
        t.Frame();
        EXPECT_EQ(Focused(), c.focused);
        EXPECT_EQ(Active("exitDialog"), c.dialogOpen);
        EXPECT_FALSE(t.world.app().quitRequested) << "nothing said Yes";
        t.RunFor(1.5);
        EXPECT_EQ(t.world.activeSceneIndex(), c.scene);
    }
}

}  // namespace
}  // namespace rb::test
