#pragma once
// This frame's input, filled by the backend before the frame runs.
#include "platform/core/Math.h"

namespace platform {

struct InputState {
    bool pointerDown = false;   // the primary pointer went down in this frame
    bool pointerUp = false;     // ... came up in this frame
    bool pointerHeld = false;   // ... is held
    Vec2 pointer;               // its position in screen pixels, origin top-left
    float accelX = 0;           // accelerometer x in g
    bool backDown = false;      // the back key went down in this frame
    bool leftHeld = false;      // desktop steering keys
    bool rightHeld = false;

    // Clears the one-frame edges before the backend reports the next frame's events.
    void BeginFrame() { pointerDown = pointerUp = backDown = false; }
};

}  // namespace platform
