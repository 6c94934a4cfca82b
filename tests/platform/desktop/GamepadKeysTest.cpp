// Gamepads and keys through SDL itself: a virtual gamepad plugged in and out while running, and
// synthetic key events, under the dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/sdl/DesktopInput.h"

namespace {

using platform::DesktopInput;
using platform::InputState;
using platform::NavKey;

// Each test runs in its own SDL session with its own DesktopInput. Events go through SDL's real
// queue. Frame does not call EndEvents, so the tests here look at keys, steering and focus moves
// but not at the pointer.
struct GamepadKeys : ::testing::Test {
    DesktopInput input;
    InputState in;
    platform::WindowGeometry g;
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL picks its video driver during this call, so the driver name has to be in the
        // environment before it. If the assertion fails, the test body is skipped but TearDown
        // still runs.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // 540 by 960 is the portrait shape itself, so the view fills the window without bars.
        g.windowWidth = g.drawableWidth = 540;
        g.windowHeight = g.drawableHeight = 960;
        g.view = platform::FitPortraitView(540, 960);
    }
    void TearDown() override {
        // The pads are closed while SDL is still running, since SDL_Quit shuts down the subsystem
        // their handles belong to.
        input.CloseGamepads();
        SDL_Quit();
    }
    // One frame: the edges cleared, then every queued event handed over.
    void Frame() {
        // SDL_PollEvent also pumps the devices, so pads plugged in or out show up here as events,
        // just as keys do.
        input.BeginFrame(in);
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.Handle(e, in, g);
    }
    void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error. Anything but 1 would leave the next frame without its key.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(GamepadKeys, AVirtualGamepadSteersMovesThefocusPressesAndGoesBack) {
    // The virtual pad is attached after SetUp, so DesktopInput can learn of it just from the event
    // that SDL queues for a new device. Frame hands that event over.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Frame();
    ASSERT_EQ(input.gamepadCount(), 1) << "a pad plugged in while running is opened";
    // The virtual setters need a joystick handle. SDL counts how often a device is opened, so this
    // handle and the one inside DesktopInput can live side by side.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);

    // One change to the pad and what the frame after it must report. A button or axis of -1 means
    // unused, and value is then 0 or 1 for a button or the position of an axis.
    struct Step { int button; int axis; Sint16 value; bool left, right; NavKey nav; bool confirmDown, confirmUp, back; };
    // The steps run in order on one pad, so each starts from the state the last one left. Left and
    // right are states that last as long as the control is held, while nav, confirm and back are
    // reported in one frame. The stick at -30000 steers left and moves the focus, at -31000 it
    // goes on steering without a second move, and at 2000 it lets go.
    const Step steps[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 1, true, false, NavKey::Left, false, false, false},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, false, false, NavKey::None, false, false, false},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 1, false, true, NavKey::Right, false, false, false},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, false, false, NavKey::None, false, false, false},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 1, false, false, NavKey::Down, false, false, false},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0, false, false, NavKey::None, false, false, false},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, -30000, true, false, NavKey::Left, false, false, false},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, -31000, true, false, NavKey::None, false, false, false},   // still leaning: no new move
        {-1, SDL_CONTROLLER_AXIS_LEFTX, 2000, false, false, NavKey::None, false, false, false},    // the dead zone
        {-1, SDL_CONTROLLER_AXIS_LEFTX, 30000, false, true, NavKey::Right, false, false, false},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, 0, false, false, NavKey::None, false, false, false},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, -30000, false, false, NavKey::Up, false, false, false},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, 0, false, false, NavKey::None, false, false, false},
        {SDL_CONTROLLER_BUTTON_A, -1, 1, false, false, NavKey::None, true, false, false},
        {SDL_CONTROLLER_BUTTON_A, -1, 0, false, false, NavKey::None, false, true, false},
        {SDL_CONTROLLER_BUTTON_B, -1, 1, false, false, NavKey::None, false, false, true},
        {SDL_CONTROLLER_BUTTON_B, -1, 0, false, false, NavKey::None, false, false, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        if (s.button >= 0) ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, s.button, static_cast<Uint8>(s.value)), 0);
        else ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, s.axis, s.value), 0);
        // The setters change the state of the virtual device. This update turns the change into
        // queued events, which Frame then polls.
        SDL_JoystickUpdate();
        Frame();
        EXPECT_EQ(in.leftHeld, s.left);
        EXPECT_EQ(in.rightHeld, s.right);
        EXPECT_EQ(in.nav, s.nav);
        EXPECT_EQ(in.confirmDown, s.confirmDown);
        EXPECT_EQ(in.confirmUp, s.confirmUp);
        EXPECT_EQ(in.backDown, s.back);
    }

    // Unplugged while its d-pad is held: the pad closes and lets go of the steering.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1), 0);
    SDL_JoystickUpdate();
    Frame();
    // Without this check the last one would prove nothing, as steering that was never on is off
    // after the unplugging too.
    ASSERT_TRUE(in.leftHeld);
    // The test gives up its own handle before the device goes, so the pad count below depends on
    // DesktopInput alone.
    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    Frame();
    EXPECT_EQ(input.gamepadCount(), 0);
    EXPECT_FALSE(in.leftHeld);
}

TEST_F(GamepadKeys, KeysSteerWithArrowsAndADAndMoveAndPressTheFocus) {
    struct Step { Uint32 type; SDL_Keycode key; Uint16 mod; bool left, right; NavKey nav; bool confirmDown, confirmUp; };
    // A and D steer without moving the focus, while the arrows do both. Left is held while either
    // of its keys is down: A goes down, then the arrow, then A comes up, and the steering stays on
    // until the arrow is released too.
    const Step steps[] = {
        {SDL_KEYDOWN, SDLK_a, KMOD_NONE, true, false, NavKey::None, false, false},
        {SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, true, false, NavKey::Left, false, false},
        {SDL_KEYUP, SDLK_a, KMOD_NONE, true, false, NavKey::None, false, false},   // the arrow still holds
        {SDL_KEYUP, SDLK_LEFT, KMOD_NONE, false, false, NavKey::None, false, false},
        {SDL_KEYDOWN, SDLK_d, KMOD_NONE, false, true, NavKey::None, false, false},
        {SDL_KEYUP, SDLK_d, KMOD_NONE, false, false, NavKey::None, false, false},
        {SDL_KEYDOWN, SDLK_UP, KMOD_NONE, false, false, NavKey::Up, false, false},
        {SDL_KEYDOWN, SDLK_TAB, KMOD_NONE, false, false, NavKey::Next, false, false},
        {SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT, false, false, NavKey::Previous, false, false},
        {SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, false, false, NavKey::None, true, false},
        {SDL_KEYUP, SDLK_RETURN, KMOD_NONE, false, false, NavKey::None, false, true},
        {SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, false, false, NavKey::None, true, false},
        {SDL_KEYUP, SDLK_SPACE, KMOD_NONE, false, false, NavKey::None, false, true},
    };
    int n = 0;
    // One event a frame keeps the edges apart, so the press and the release of Return or Space
    // must each appear in a frame of their own. The Up and Tab rows have no key-up, so the next
    // row also shows that nav does not linger.
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        PushKey(s.type, s.key, s.mod);
        Frame();
        EXPECT_EQ(in.leftHeld, s.left);
        EXPECT_EQ(in.rightHeld, s.right);
        EXPECT_EQ(in.nav, s.nav);
        EXPECT_EQ(in.confirmDown, s.confirmDown);
        EXPECT_EQ(in.confirmUp, s.confirmUp);
    }
}

}  // namespace
