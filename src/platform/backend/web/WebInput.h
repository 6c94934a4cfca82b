#pragma once
// Turns the browser's events (through emscripten's html5.h) into the engine's InputState, with
// the desktop's rules: the first finger or the left mouse button is the primary pointer (a second
// finger does nothing), a release in the same frame as its press arrives in the next frame,
// Escape is the back key, Left and Right are held steering keys, and tilt comes from devicemotion.
//
//   platform::WebInput input;
//   input.Listen("#canvas");                           // once
//   input.BeginFrame(world.input(), view, cssToPx);    // each frame, before the world steps
#include "platform/render/ViewLayout.h"
#include "platform/input/Input.h"
#include "platform/input/PointerQueue.h"

namespace platform {

class WebInput {
public:
    enum Owner { kNone = 0, kMouse = 1, kTouch = 2 };

    // Registers the event callbacks on the canvas (pointer) and the window (keys, motion).
    void Listen(const char* canvasSelector);
    // Delivers the events since the last frame into in, mapped into the view's pixels; cssToPx
    // is the canvas's pixels per CSS pixel.
    void BeginFrame(InputState& in, const ViewRect& view, double cssToPx);
    // Lets go of everything (the page was hidden, so the releases may never come).
    void ReleaseAll();

    // Called by the event callbacks (positions in CSS pixels of the canvas).
    void PointerDown(int owner, long id, double x, double y);
    void PointerMove(int owner, long id, double x, double y);
    void PointerUp(int owner, long id, double x, double y);
    void Key(const char* key, bool down, bool repeat);
    void Tilt(double accelXInG) { accelX_ = static_cast<float>(accelXInG); }

private:
    PointerQueue pointer_;
    int owner_ = kNone;
    long id_ = 0;
    bool back_ = false, left_ = false, right_ = false;
    float accelX_ = 0;
};

}  // namespace platform
