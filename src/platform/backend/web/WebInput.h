#pragma once
// Turns the browser's events (through emscripten's html5.h) into the engine's InputState, with
// the desktop's rules: the first finger or the left mouse button is the primary pointer (a second
// finger does nothing), a release in the same frame as its press arrives in the next frame, a
// touch the system cancels (or a hidden page, a lost focus) presses nothing, keys go through the
// shared key map (input/KeyMap.h), and tilt comes from devicemotion.
//
//   platform::WebInput input;
//   input.Listen("#canvas");                           // once
//   input.BeginFrame(world.input(), view, cssToPx);    // each frame, before the world steps
#include "platform/render/ViewLayout.h"
#include "platform/input/Input.h"
#include "platform/input/KeyMap.h"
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
    // Lets go of everything, the pointer as cancelled (the page was hidden or lost the focus, so
    // the releases may never come).
    void ReleaseAll();

    // Called by the event callbacks (positions in CSS pixels of the canvas).
    void PointerDown(int owner, long id, double x, double y);
    void PointerMove(int owner, long id, double x, double y);
    void PointerUp(int owner, long id, double x, double y);
    // The touch that holds the pointer was cancelled by the system.
    void CancelTouch();
    bool OwnsTouch(long id) const { return owner_ == kTouch && id_ == id; }
    // False for a key the game leaves to the browser.
    bool Key(platform::Key key, bool down, bool repeat, bool shift);

private:
    PointerQueue pointer_;
    int owner_ = kNone;
    long id_ = 0;
    KeyMap keys_;
    InputState keyEdges_;   // the keys' one-frame edges since the last frame
    float accelX_ = 0;
};

}  // namespace platform
