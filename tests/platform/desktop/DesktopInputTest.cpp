// SDL events into the engine's input: the primary pointer, the back key and the steering keys.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/backend/sdl/DesktopInput.h"

namespace {

using platform::DesktopInput;
using platform::InputState;
using platform::WindowGeometry;

// A 1000x960 window (no high DPI): the view is 540x960 with 230-pixel bars.
WindowGeometry Geometry() {
    WindowGeometry g;
    // Window and drawable sizes are equal, so one event coordinate is one drawable pixel. The
    // tests can then work out view pixels by taking off the bar alone.
    g.windowWidth = g.drawableWidth = 1000;
    g.windowHeight = g.drawableHeight = 960;
    g.view = platform::FitPortraitView(1000, 960);
    return g;
}

// SDL_Event is a union, so just the member that belongs to the type is filled in, and the button
// argument has no effect on a motion. A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL
// made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = button;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1. Here x 0.5 is 500 of 1000
// pixels, or 270 in the view after the 230-pixel bar, and y 0.25 is 240 of 960.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// One frame as the backend runs it: the edges cleared, the events, then the frame's pointer.
void Frame(DesktopInput& input, InputState& in, const WindowGeometry& g, std::initializer_list<SDL_Event> events) {
    // The held flags and the pointer position carry over in the caller's InputState from frame to
    // frame. A call with no events is still a full frame, and that is how a release put off from
    // the frame before comes out.
    input.BeginFrame(in);
    for (const SDL_Event& e : events) input.Handle(e, in, g);
    input.EndEvents(in);
}

}  // namespace

TEST(DesktopInput, MouseButtonIsThePrimaryPointerInViewPixels) {
    DesktopInput input;
    InputState in;
    WindowGeometry g = Geometry();
    Frame(input, in, g, {Mouse(SDL_MOUSEBUTTONDOWN, 500, 480)});
    EXPECT_TRUE(in.pointerDown);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_FLOAT_EQ(in.pointer.x, 270);   // 500 - 230 of bar
    EXPECT_FLOAT_EQ(in.pointer.y, 480);
    Frame(input, in, g, {Mouse(SDL_MOUSEMOTION, 300, 100)});
    EXPECT_FLOAT_EQ(in.pointer.x, 70);
    // The left button is still held from the first frame, so a right press that counted would show
    // up as a second pointerDown.
    Frame(input, in, g, {Mouse(SDL_MOUSEBUTTONDOWN, 300, 100, 0, SDL_BUTTON_RIGHT)});
    EXPECT_FALSE(in.pointerDown) << "only button 0 (left) presses";
    Frame(input, in, g, {Mouse(SDL_MOUSEBUTTONUP, 300, 100)});
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
}

TEST(DesktopInput, FirstFingerPressesAndASecondFingerDoesNothing) {
    DesktopInput input;
    InputState in;
    WindowGeometry g = Geometry();
    Frame(input, in, g, {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)});
    EXPECT_TRUE(in.pointerDown);
    EXPECT_FLOAT_EQ(in.pointer.x, 270);
    EXPECT_FLOAT_EQ(in.pointer.y, 240);
    // The second finger: no press, no move, and its lift is no release; SDL's mouse copy of a
    // touch is ignored too.
    Frame(input, in, g,
          {Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), Finger(SDL_FINGERUP, 8, 0.8f, 0.8f),
           Mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID)});
    // Finger 8 would have put the pointer at 0.8 * 1000 - 230 = 570 and the mouse copy at 10 - 230
    // = -220. An x still at 270 shows that neither was followed.
    EXPECT_FALSE(in.pointerDown);
    EXPECT_FALSE(in.pointerUp);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_FLOAT_EQ(in.pointer.x, 270);
    // The lift carries its own position, so the pointer ends where the finger left: 0.5 * 960 =
    // 480, not the 240 of the press.
    Frame(input, in, g, {Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_FLOAT_EQ(in.pointer.y, 480);
}

TEST(DesktopInput, BackKeysAndSteeringKeys) {
    DesktopInput input;
    InputState in;
    WindowGeometry g = Geometry();
    Frame(input, in, g, {Key(SDL_KEYDOWN, SDLK_ESCAPE)});
    EXPECT_TRUE(in.backDown);
    Frame(input, in, g, {Key(SDL_KEYDOWN, SDLK_ESCAPE, true)});
    EXPECT_FALSE(in.backDown) << "a held key's repeats are not new presses";
    Frame(input, in, g, {Key(SDL_KEYDOWN, SDLK_AC_BACK), Key(SDL_KEYDOWN, SDLK_LEFT)});
    EXPECT_TRUE(in.backDown);
    EXPECT_TRUE(in.leftHeld);
    EXPECT_FALSE(in.pointerHeld) << "steering keys are not a pointer";
    Frame(input, in, g, {});
    EXPECT_TRUE(in.leftHeld) << "held across frames";
    Frame(input, in, g, {Key(SDL_KEYDOWN, SDLK_RIGHT), Key(SDL_KEYUP, SDLK_LEFT)});
    EXPECT_FALSE(in.leftHeld);
    EXPECT_TRUE(in.rightHeld);

    // Losing focus lets go of everything held; the button held down presses nothing.
    Frame(input, in, g, {Mouse(SDL_MOUSEBUTTONDOWN, 500, 480), Key(SDL_KEYDOWN, SDLK_RETURN)});
    input.BeginFrame(in);
    input.ReleaseAll(in);
    input.EndEvents(in);
    EXPECT_TRUE(in.confirmCancel) << "the held Enter presses nothing either";
    EXPECT_FALSE(in.rightHeld);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_FALSE(in.pointerUp) << "a lost focus is no release over the button";
    EXPECT_TRUE(in.pointerCancel);
    Frame(input, in, g, {Mouse(SDL_MOUSEBUTTONUP, 500, 480), Key(SDL_KEYUP, SDLK_RIGHT)});
    EXPECT_FALSE(in.pointerUp) << "the release that comes back later ends nothing";
    EXPECT_FALSE(in.rightHeld);
}

TEST(DesktopInput, AQuickClickIsAPressThenAReleaseInTheNextFrame) {
    DesktopInput input;
    InputState in;
    WindowGeometry g = Geometry();
    Frame(input, in, g, {Mouse(SDL_MOUSEBUTTONDOWN, 500, 480), Mouse(SDL_MOUSEBUTTONUP, 520, 490)});
    EXPECT_TRUE(in.pointerDown);
    EXPECT_FALSE(in.pointerUp) << "game code that takes a press or a release per frame must see both";
    EXPECT_TRUE(in.pointerHeld);
    Frame(input, in, g, {});
    EXPECT_FALSE(in.pointerDown);
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    // The delayed release keeps the place where it happened: 520 - 230 = 290, not the 270 of the
    // press.
    EXPECT_FLOAT_EQ(in.pointer.x, 290);
    Frame(input, in, g, {});
    EXPECT_FALSE(in.pointerUp);

    // The same for a tap of the finger.
    Frame(input, in, g, {Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), Finger(SDL_FINGERUP, 3, 0.5f, 0.5f)});
    EXPECT_TRUE(in.pointerDown);
    EXPECT_FALSE(in.pointerUp);
    Frame(input, in, g, {});
    EXPECT_TRUE(in.pointerUp);

    // A double click inside one frame: the second click waits its turn instead of being lost.
    Frame(input, in, g,
          {Mouse(SDL_MOUSEBUTTONDOWN, 500, 480), Mouse(SDL_MOUSEBUTTONUP, 500, 480), Mouse(SDL_MOUSEBUTTONDOWN, 600, 480),
           Mouse(SDL_MOUSEBUTTONUP, 600, 480)});
    EXPECT_TRUE(in.pointerDown);
    std::string seen;
    // The frame that took the four events has already reported the first press. The loop then sees
    // the first release, the second press, its release and one idle frame, which shows that
    // nothing is left waiting.
    for (int f = 0; f < 4; ++f) {
        Frame(input, in, g, {});
        seen += in.pointerDown ? "D" : in.pointerUp ? "U" : "-";
    }
    EXPECT_EQ(seen, "UDU-") << "release, the second press, its release";
    EXPECT_FLOAT_EQ(in.pointer.x, 370);
}
