// The shared press-and-release rule on buttons made in code: a menu layer with two buttons and a
// dialog (under a cover node) with a button that moves and a star that does not.
#include "ui/ButtonPanel.h"
#include "ui/FocusRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace rb::test {
namespace {

// Presses and releases buttons through one ButtonPanel, by world position as well as by index, and
// checks three results: which button is selected, where it stands and which handlers ran. A press
// selects a button on the top layer and shifts it; a release puts it back and runs its handler
// only when it comes over that same button. Handlers add a name to a list, so a missing, extra or
// wrong call shows up there. Showing or hiding the dialog and its cover decides which layer is on
// top.
constexpr platform::Vec3 kEmpty{-4, -4, 0};

// The panel keeps pointers to this object's members and its lambdas capture this, so a Panel must
// stay where it was constructed.
struct Panel : ::testing::Test {
    TestWorld t;
    platform::NodeRef cover, dialog, menuA, menuB, dialogBt, star, selected;
    platform::Vec3 menuAPos, menuBPos, dialogBtPos;
    std::vector<std::string> ran;
    ui::ButtonPanel panel;
    bool blocked = false;
    // Indexes into panel.buttons, used by the tests that press by index; the order must match the
    // list built in the constructor.
    enum : std::size_t { A, B, DIALOG_BT, STAR };

    platform::SceneNode* Button(const char* name, platform::Vec3 at, platform::SceneNode* parent = nullptr) {
        platform::SceneNode* n = t.world.CreateNode(name, parent);
        n->localPosition = at;
        n->shape = platform::TriggerShape{};
        return n;
    }
    Panel() {
        cover = t.world.CreateNode("cover");
        dialog = t.world.CreateNode("dialog", cover.get());
        // The dialog starts hidden, so the menu is the top layer until a test shows it.
        dialog->SetActive(false);
        menuA = Button("menuA", {0, 0, 0});
        menuB = Button("menuB", {2, 0, 0});
        dialogBt = Button("dialogBt", {0, 2, 0}, dialog.get());
        star = Button("star", {2, 2, 0}, dialog.get());
        // Indexes into panel.layers, topmost first. The menu's entry is null because no node
        // switches it on or off: it is the layer left when the dialog is not shown.
        enum : std::size_t { DIALOG, MENU };
        panel.layers = {&dialog, nullptr};
        panel.selected = &selected;
        panel.blocked = [this] { return blocked; };
        // Each entry gives the node, where its rest position is kept, the handler, the layer and
        // the shift when pressed. The star has no rest position and a shift of 0, so it can be
        // selected but stays put.
        panel.buttons = {
            {&menuA, &menuAPos, [this] { ran.push_back("A"); }, MENU, 0.02f},
            {&menuB, &menuBPos, [this] { ran.push_back("B"); }, MENU, 0.02f},
            {&dialogBt, &dialogBtPos, [this] { ran.push_back("dialogBt"); }, DIALOG, 0.015f},
            {&star, nullptr, [this] { ran.push_back("star"); }, DIALOG, 0},
        };
        // Rest positions can only be taken once the nodes are placed and the button list is
        // filled; the tests later compare against menuAPos and menuBPos.
        panel.TakeRestPositions();
    }
    platform::Vec3 At(const platform::NodeRef& n) { return n->worldPosition(); }
    // Hit tests work on world positions, while the dialog's buttons are placed relative to their
    // parents, so the point is taken from the node's world position.
    ui::ButtonPanel::PressResult PressOn(const platform::NodeRef& n) { return panel.PressAt(t.world, At(n)); }
    void ReleaseOn(const platform::NodeRef& n) { panel.ReleaseAt(t.world, At(n)); }
};

// Only x and y are compared, with a small tolerance because a shift is added and taken away again
// in floats.
void ExpectAt(const platform::NodeRef& n, platform::Vec3 p, const std::string& what) {
    EXPECT_NEAR(n->localPosition.x, p.x, 1e-6) << what;
    EXPECT_NEAR(n->localPosition.y, p.y, 1e-6) << what;
}

TEST_F(Panel, OnlyTheLayerOnTopTakesPressesAndOnlyMovingButtonsMove) {
    struct Case {
        const char* what;
        // A pointer to member lets the table name a button of the fixture; the loop resolves it
        // with this->*.
        platform::NodeRef Panel::*button;
        bool dialogActive, coverActive;
        bool selects;
        float shift;
        const char* handler;   // run by the release over the same button
    } cases[] = {
        {"menu button, no dialog", &Panel::menuA, false, true, true, 0.02f, "A"},
        {"dialog button takes its own shift", &Panel::dialogBt, true, true, true, 0.015f, "dialogBt"},
        {"star is selected but never moved", &Panel::star, true, true, true, 0, "star"},
        {"menu button under the dialog", &Panel::menuA, true, true, false, 0, ""},
        // "Shown" is on screen: a dialog active under a hidden cover is not on top.
        {"dialog active under a hidden cover", &Panel::menuB, true, false, true, 0.02f, "B"},
    };
    // The cases share one panel, so each sets both nodes and clears the list itself. The check
    // that nothing is selected at the end also makes sure the next case starts fresh.
    for (const Case& c : cases) {
        dialog->SetActive(c.dialogActive);
        cover->SetActive(c.coverActive);
        ran.clear();
        const platform::NodeRef& bt = this->*c.button;
        platform::Vec3 rest = bt->localPosition;

        auto result = PressOn(bt);
        EXPECT_EQ(result == ui::ButtonPanel::PressResult::Selected, c.selects) << c.what;
        EXPECT_EQ(selected.get(), c.selects ? bt.get() : nullptr) << c.what;
        // A pressed button moves right and down by the same amount: menuA goes from (0, 0) to
        // (0.02, -0.02). A refused press has a shift of 0 and must leave the button at rest.
        ExpectAt(bt, rest + platform::Vec3{c.shift, -c.shift, 0}, c.what);

        // The release point is read after the shift, so it follows the button to its pressed
        // position.
        ReleaseOn(bt);
        ExpectAt(bt, rest, c.what);
        EXPECT_EQ(ran, c.handler[0] ? std::vector<std::string>{c.handler} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(selected.get(), nullptr) << c.what;
    }
}

TEST_F(Panel, SlidingOffCancelsAndTheSelectionStaysOnlyWhereReleasesKeepIt) {
    for (bool clears : {false, true}) {
        // With false, a release elsewhere keeps the selection; with true, it drops it. Both rounds
        // move the button back and run no handler.
        panel.releaseClearsSelection = clears;
        ran.clear();
        PressOn(menuA);
        ReleaseOn(menuB);    // slid onto another button: nothing runs, everything back at rest
        // This point is away from all four buttons, so the release has no button under it.
        panel.ReleaseAt(t.world, kEmpty);
        EXPECT_TRUE(ran.empty()) << clears;
        ExpectAt(menuA, menuAPos, "slid off");
        EXPECT_EQ(selected.get(), clears ? nullptr : menuA.get()) << clears;

        // A press that hits nothing keeps whatever is selected; a later release over the button
        // runs its handler only if the selection survived.
        EXPECT_EQ(panel.PressAt(t.world, kEmpty), ui::ButtonPanel::PressResult::Nothing);
        // No new press has landed on menuA. In the first round the kept selection still makes this
        // release run A; in the second nothing is selected and nothing runs.
        ReleaseOn(menuA);
        EXPECT_EQ(ran, clears ? std::vector<std::string>{} : std::vector<std::string>{"A"}) << clears;
        EXPECT_EQ(selected.get(), nullptr) << clears;
    }
}

TEST_F(Panel, WhileBlockedNoPressSelectsButAnEarlierSelectionStillReleases) {
    PressOn(menuA);
    blocked = true;
    EXPECT_EQ(PressOn(menuB), ui::ButtonPanel::PressResult::Blocked);
    EXPECT_EQ(panel.Press(B), ui::ButtonPanel::PressResult::Blocked);
    // The block is reported only when a button was hit: a press on empty ground gives Nothing even
    // while blocked.
    EXPECT_EQ(panel.PressAt(t.world, kEmpty), ui::ButtonPanel::PressResult::Nothing);   // no shape hit
    EXPECT_EQ(selected.get(), menuA.get());
    ExpectAt(menuB, menuBPos, "blocked press");
    // Blocking stops presses only. The selection made before it can still be released, so its
    // handler runs.
    ReleaseOn(menuA);
    EXPECT_EQ(ran, std::vector<std::string>{"A"});
}

TEST_F(Panel, PressAndReleaseByIndexFollowTheSameRule) {
    // Pressable only on the layer on top, shown, with the trigger shape on.
    EXPECT_TRUE(panel.CanPress(A));
    EXPECT_FALSE(panel.CanPress(STAR));
    // Switching off the trigger shape makes a visible button on the top layer unpressable, and
    // Press then answers Nothing, not Blocked.
    menuB->shape->enabled = false;
    EXPECT_FALSE(panel.CanPress(B));
    EXPECT_EQ(panel.Press(B), ui::ButtonPanel::PressResult::Nothing);
    EXPECT_EQ(panel.Press(STAR), ui::ButtonPanel::PressResult::Nothing);
    EXPECT_EQ(selected.get(), nullptr);

    EXPECT_EQ(panel.Press(A), ui::ButtonPanel::PressResult::Selected);
    ExpectAt(menuA, menuAPos + platform::Vec3{0.02f, -0.02f, 0}, "pressed by index");
    panel.Release(B);   // released over another button: nothing runs, A back at rest
    EXPECT_TRUE(ran.empty());
    ExpectAt(menuA, menuAPos, "released elsewhere");
    // There is no second press here: releaseClearsSelection keeps its default, so A stayed
    // selected after the release over B and can still run.
    panel.Release(A);
    EXPECT_EQ(ran, std::vector<std::string>{"A"});

    // The cover is already active, so this alone puts the dialog on screen as layer 0 and takes
    // presses away from the menu.
    dialog->SetActive(true);
    EXPECT_EQ(panel.ActiveLayer(), 0u);
    EXPECT_FALSE(panel.CanPress(A));
    EXPECT_EQ(panel.Press(STAR), ui::ButtonPanel::PressResult::Selected);
    ExpectAt(star, {2, 2, 0}, "star by index");
    panel.Release(STAR);
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "star"}));
}

// Tab and Shift-Tab go round the layer's list from either end: from the first button Shift-Tab
// comes to the last, from the last Tab comes to the first.
TEST_F(Panel, TabAndShiftTabWrapRoundTheLayersButtons) {
    ui::FocusRing focus;
    platform::TemplateRef noHighlight;
    auto key = [&](platform::NavKey nav) {
        t.world.input().BeginFrame();
        t.world.input().nav = nav;
        focus.Step(t.world, panel, noHighlight);
    };
    using platform::NavKey;
    key(NavKey::Next);   // the first key shows the focus, on the first button
    ASSERT_TRUE(focus.shown());
    ASSERT_EQ(focus.focused(), A);
    const struct {
        NavKey nav;
        std::size_t expect;
        const char* what;
    } steps[] = {
        {NavKey::Previous, B, "Shift-Tab from the first button comes to the last"},
        {NavKey::Next, A, "Tab from the last button comes to the first"},
        {NavKey::Next, B, "Tab from the first goes on to the next"},
        {NavKey::Previous, A, "Shift-Tab from the last goes back one"},
    };
    for (const auto& s : steps) {
        key(s.nav);
        EXPECT_EQ(focus.focused(), s.expect) << s.what;
    }
}

}  // namespace
}  // namespace rb::test
