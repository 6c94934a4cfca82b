#pragma once
// Turns SDL events into the engine's InputState: mouse button 0 or the first finger is the primary
// pointer (a second finger does nothing), Escape and the Android back key are the back key, the
// Left and Right keys are held steering keys, and an accelerometer gives x in g.
//
//   platform::DesktopInput input;
//   input.BeginFrame(world.input());
//   while (SDL_PollEvent(&e)) input.Handle(e, world.input(), geometry);
//   input.EndEvents(world.input());
#include <SDL.h>

#include "platform/backend/gl/ViewLayout.h"
#include "platform/input/Input.h"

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
    // Starts a frame: clears the last frame's edges, then delivers a release held back from it.
    void BeginFrame(InputState& in);
    // Takes one event; pointer positions are mapped into the view's pixels.
    void Handle(const SDL_Event& e, InputState& in, const WindowGeometry& g);
    // After the frame's events: tilt from the accelerometer, when there is one.
    void EndEvents(InputState& in);
    // Lets go of the pointer and the steering keys (the window lost focus, so their releases may never come).
    void ReleaseAll(InputState& in);
    // Opens the first accelerometer, when the system has one (needs SDL's sensor subsystem).
    void OpenAccelerometer();
    // Closes it (before SDL's sensor subsystem shuts down).
    void CloseAccelerometer();
    bool hasAccelerometer() const { return accel_ != nullptr; }

private:
    enum class Owner { None, Mouse, Finger };
    void Release(InputState& in, Vec2 at);
    Owner owner_ = Owner::None;
    bool releasePending_ = false;   // a press and its release came in one frame
    Vec2 releaseAt_;
    SDL_FingerID finger_ = 0;
    SDL_TouchID touch_ = 0;
    SDL_Sensor* accel_ = nullptr;
};

}  // namespace platform
