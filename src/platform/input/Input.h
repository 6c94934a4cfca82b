#pragma once
// This frame's input, filled by the backend before the frame runs.
#include "platform/base/Math.h"

namespace platform {

// A menu key that went down: arrows or a gamepad's d-pad or left stick move, Tab and Shift-Tab step.
enum class NavKey { None, Up, Down, Left, Right, Next, Previous };

struct InputState {
    bool pointerDown = false;   // the primary pointer went down in this frame
    bool pointerUp = false;     // ... came up in this frame
    bool pointerHeld = false;   // ... is held
    bool pointerCancel = false; // ... was taken by the system (a call, a gesture, a lost focus): it
                                // ended without a release, so it presses nothing
    Vec2 pointer;               // its position in screen pixels, origin top-left
    float accelX = 0;           // accelerometer x in g
    bool backDown = false;      // the back key went down in this frame
    bool leftHeld = false;      // desktop steering: Left/Right, A/D, a gamepad's d-pad or left stick
    bool rightHeld = false;
    NavKey nav = NavKey::None;  // a menu key went down in this frame
    bool confirmDown = false;   // Enter, Space or a gamepad's A went down in this frame
    bool confirmUp = false;     // ... came up in this frame
    bool confirmCancel = false; // ... was held when the focus went elsewhere: it presses nothing

    // Clears the one-frame edges before the backend reports the next frame's events.
    void BeginFrame() {
        pointerDown = pointerUp = pointerCancel = backDown = confirmDown = confirmUp = confirmCancel = false;
        nav = NavKey::None;
    }
};

}  // namespace platform
