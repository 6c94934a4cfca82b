#pragma once
// The view size a scene's layout was made for: a window can change shape at any frame, and the
// layout steps run again when it does.
//
//   if (laidOutFor.Changed(world().camera())) UpdateUIForAllResolution();
#include "platform/render/Camera.h"

namespace rb::ui {

struct ViewSize {
    int width = 0, height = 0;
    // True (and remembers the new size) when the camera's screen differs from the last one seen.
    bool Changed(const platform::Camera& cam) {
        if (cam.screenWidth == width && cam.screenHeight == height) return false;
        width = cam.screenWidth;
        height = cam.screenHeight;
        return true;
    }
};

}  // namespace rb::ui
