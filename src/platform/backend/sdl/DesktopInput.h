#pragma once
// Turns SDL events into the engine's InputState: mouse button 0 or the first finger is the primary
// pointer (a second finger does nothing); keys go through the shared key map (input/KeyMap.h), with
// the Android back key as Escape; a gamepad's B is the back key, its d-pad and left stick steer and
// move the menu focus, its A presses it; an accelerometer gives x in g. A lost focus cancels a held
// pointer (it presses nothing) and lets go of the steering.
// Gamepads come and go while the game runs (SDL's game controller events).
//
// The pointer keeps the rule every backend keeps (input/PointerQueue.h): a press and its release
// in one frame arrive in two frames.
//
//   platform::DesktopInput input;
//   input.BeginFrame(world.input());
//   while (SDL_PollEvent(&e)) input.Handle(e, world.input(), geometry);
//   input.EndEvents(world.input());   // the frame's pointer is delivered here
#include <SDL.h>

#include <vector>

#include "platform/render/ViewLayout.h"
#include "platform/input/Input.h"
#include "platform/input/KeyMap.h"
#include "platform/input/PointerQueue.h"

namespace platform {

// The window's shape, for mapping pointer positions into the view.
struct WindowGeometry {
    int windowWidth = 0, windowHeight = 0;   // SDL window coordinates (points)
    int drawableWidth = 0, drawableHeight = 0;
    ViewRect view;
};

class DesktopInput {
public:
    ~DesktopInput();
    // Starts a frame: clears the last frame's edges.
    void BeginFrame(InputState& in);
    // Takes one event; pointer positions are mapped into the view's pixels.
    void Handle(const SDL_Event& e, InputState& in, const WindowGeometry& g);
    // After the frame's events: the frame's pointer, and tilt from the accelerometer when there is one.
    void EndEvents(InputState& in);
    // Cancels a held pointer and a held Enter, Space or A (they press nothing) and lets go of the
    // steering keys: the window lost focus, so their releases may never come.
    void ReleaseAll(InputState& in);
    // Opens the first accelerometer, when the system has one (needs SDL's sensor subsystem).
    void OpenAccelerometer();
    // Closes it (before SDL's sensor subsystem shuts down).
    void CloseAccelerometer();
    // Closes every open gamepad (before SDL's game controller subsystem shuts down).
    void CloseGamepads();
    int gamepadCount() const { return static_cast<int>(pads_.size()); }

private:
    enum class Owner { None, Mouse, Finger };
    void Steer(InputState& in) const;
    void Stick(InputState& in, SDL_GameControllerAxis axis, Sint16 value);
    Owner owner_ = Owner::None;
    PointerQueue pointer_;   // positions already in view pixels
    SDL_FingerID finger_ = 0;
    SDL_TouchID touch_ = 0;
    SDL_Sensor* accel_ = nullptr;
    std::vector<SDL_GameController*> pads_;
    KeyMap keys_;
    // Held steering from the gamepad: d-pad, stick (-1, 0 or 1 past the dead zone).
    bool padLeft_ = false, padRight_ = false, padConfirm_ = false;
    int stickX_ = 0, stickY_ = 0;
};

}  // namespace platform
