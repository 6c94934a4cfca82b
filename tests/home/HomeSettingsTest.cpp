// Control mode and sound: what each control shows, when the setting is saved, and that the saved
// settings come back in a new process.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "HomeFixture.h"
#include "platform/core/World.h"
#include "platform/services/PrefsStore.h"

namespace rb::test {
namespace {

// Taps the home scene's controls, runs frames, and checks the scene nodes, the GameParams values
// and the preferences store against one another. The HomeScene tests use the fixture's world `t`
// and its lookup helpers. The HomeRestart tests build their own TestWorld, because they must
// decide when process state is reset and what the store holds before the scene loads. There the
// order is fixed: reset, build the world, prepare the store, load, then run a frame before looking
// or tapping.
constexpr platform::Color kGrey{0.18431373f, 0.18431373f, 0.18431373f, 1};
constexpr platform::Color kGreen{0, 1, 0.627451f, 1};
constexpr const char* kControlKey = "adjflakjdfadfjs.controltype";
constexpr const char* kSoundKey = "adjflakjdfadfjs.sound";

struct ArrowLook {
    bool enabled;
    platform::Color tint;
};
// The node must have both a shape and a sprite, as both are dereferenced. The result is a copy, so
// it has to be taken again after a tap or a frame.
ArrowLook Look(platform::SceneNode* arrow) { return {arrow->shape->enabled, arrow->sprite->color}; }

TEST_F(HomeScene, TouchModeAtStartOnlyTheRightArrowWorks) {
    EXPECT_EQ(N("controlModeText")->text->text, "Touch Mode");
    EXPECT_FLOAT_EQ(Local("controlFrameObj").x, 0);
    EXPECT_TRUE(Look(N("arrowRightBt")).enabled);
    EXPECT_EQ(Look(N("arrowRightBt")).tint, platform::kWhite);
    EXPECT_FALSE(Look(N("arrowLeftBt")).enabled);
    EXPECT_EQ(Look(N("arrowLeftBt")).tint, kGrey);
    EXPECT_EQ(N("touchBt")->sprite->color, kGreen);
    EXPECT_EQ(N("tiltBt")->sprite->color, platform::kWhite);
}

TEST_F(HomeScene, ArrowSlideSavesTheModeBeforeTheFrameMovesAndLocksBothArrows) {
    t.Tap("arrowRightBt");
    // The release frame: saved already, the slide only just begun.
    EXPECT_EQ(GameParams::controlType, GameParams::TILT);
    EXPECT_EQ(t.prefs.GetInt(kControlKey), GameParams::TILT);
    EXPECT_EQ(N("controlModeText")->text->text, "Tilt Mode");
    EXPECT_GT(Local("controlFrameObj").x, -6.23f);
    EXPECT_FALSE(Look(N("arrowRightBt")).enabled);
    EXPECT_FALSE(Look(N("arrowLeftBt")).enabled);
    EXPECT_TRUE(ClickPlaying());

    t.RunFor(0.15);
    float mid = Local("controlFrameObj").x;
    // The band keeps about one unit away from both ends, 0 and -6.23, so it rejects a jump to
    // either end without fixing the exact curve of the slide.
    EXPECT_LT(mid, -1.0f);
    EXPECT_GT(mid, -5.2f);

    // With the 0.15 s above this makes 0.4 s since the tap, the same time the slide back gets
    // below.
    t.RunFor(0.25);
    EXPECT_FLOAT_EQ(Local("controlFrameObj").x, -6.23f);
    EXPECT_TRUE(Look(N("arrowLeftBt")).enabled);
    EXPECT_EQ(Look(N("arrowLeftBt")).tint, platform::kWhite);
    EXPECT_EQ(Look(N("arrowRightBt")).tint, kGrey);
    // The slide leaves the mode buttons' tints alone; tapping one repaints them.
    EXPECT_EQ(N("touchBt")->sprite->color, kGreen);
    t.Tap("tiltBt");
    EXPECT_EQ(N("tiltBt")->sprite->color, kGreen);
    EXPECT_EQ(N("touchBt")->sprite->color, platform::kWhite);

    // And back to touch with the left arrow.
    t.Tap("arrowLeftBt");
    EXPECT_EQ(t.prefs.GetInt(kControlKey), GameParams::TOUCH);
    t.RunFor(0.4);
    EXPECT_FLOAT_EQ(Local("controlFrameObj").x, 0);
    EXPECT_TRUE(Look(N("arrowRightBt")).enabled);
}

TEST_F(HomeScene, SoundClickIsHeardOnlyWhenSwitchingOff) {
    t.Tap("soundBt");
    EXPECT_FALSE(GameParams::sound);
    EXPECT_TRUE(ClickPlaying());
    EXPECT_EQ(SpriteName("soundBt"), "btn_sound_off");
    EXPECT_EQ(t.prefs.GetInt(kSoundKey), 0);

    // The click of the first tap could still be playing and would be taken for one from the second
    // tap, so silence is established first.
    Quiet();
    ASSERT_FALSE(ClickPlaying());
    t.Tap("soundBt");
    EXPECT_TRUE(GameParams::sound);
    EXPECT_FALSE(ClickPlaying());
    EXPECT_EQ(SpriteName("soundBt"), "btn_sound_on");
    EXPECT_EQ(t.prefs.GetInt(kSoundKey), 1);
}

// Two processes, one store file: what the first changes, the second shows at its start.
TEST(HomeRestart, SettingsSurviveARestart) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time apart. A directory left under
    // the same name is removed first, or its settings would be read as saved ones.
    fs::path dir = fs::temp_directory_path() / ("rb_home_restart_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string file = (dir / "prefs.txt").string();
    {
        ResetProcessState();
        TestWorld t;
        // Declared after the world, the store is destroyed before it. The global pointer is
        // therefore cleared at the end of the block, so that it does not dangle while the world is
        // torn down.
        platform::FilePrefsStore store(file);
        platform::Services::prefs = &store;
        ASSERT_TRUE(t.Load(0));
        t.Frame();
        t.Tap("soundBt");
        t.Tap("arrowRightBt");
        t.world.FindBehaviour<HomeController>()->RatingDialogActive();
        t.Tap("star3");
        // Left at once, in the middle of the slide.
        platform::Services::prefs = nullptr;
    }
    ResetProcessState();   // a new process starts from the first-start values
    {
        TestWorld t;
        platform::FilePrefsStore store(file);
        platform::Services::prefs = &store;
        ASSERT_TRUE(t.Load(0));
        t.Frame();
        EXPECT_FALSE(GameParams::sound);
        EXPECT_EQ(GameParams::controlType, GameParams::TILT);
        EXPECT_TRUE(GameParams::doRated);
        EXPECT_EQ(t.Node("soundBt")->sprite->sprite->name, "btn_sound_off");
        // One frame after loading the frame is already at the tilt end, although the first process
        // stopped in mid-slide: the position follows from the saved mode.
        EXPECT_FLOAT_EQ(t.Node("controlFrameObj")->localPosition.x, -6.23f);
        EXPECT_EQ(t.Node("controlModeText")->text->text, "Tilt Mode");
        platform::Services::prefs = nullptr;
    }
    ResetProcessState();
    fs::remove_all(dir);
}

TEST(HomeRestart, AStoredControlTypeOtherThanTouchPaintsAsTilt) {
    ResetProcessState();
    TestWorld t;
    // Written before Load, so the scene meets the odd value at its start.
    t.prefs.SetInt(kControlKey, 7);
    ASSERT_TRUE(t.Load(0));
    t.Frame();
    EXPECT_FLOAT_EQ(t.Node("controlFrameObj")->localPosition.x, -6.23f);
    EXPECT_EQ(t.Node("controlModeText")->text->text, "Tilt Mode");
    EXPECT_TRUE(t.Node("arrowLeftBt")->shape->enabled);
    ResetProcessState();
}

}  // namespace
}  // namespace rb::test
