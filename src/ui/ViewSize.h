#pragma once
// The view size (and the safe area inside it) a scene's layout was made for: a window can change
// shape at any frame, a phone can show or hide its notch, and the layout steps run again when it does.
//
//   if (laidOutFor.Changed(world().camera())) UpdateUIForAllResolution();
#include "platform/render/Camera.h"

namespace rb::ui {

struct ViewSize {
    int width = 0, height = 0;
    platform::SafeInsets safeArea;
    // True (and remembers the new size) when the camera's screen differs from the last one seen.
    bool Changed(const platform::Camera& cam) {
        if (cam.screenWidth == width && cam.screenHeight == height && cam.safeArea == safeArea) return false;
        width = cam.screenWidth;
        height = cam.screenHeight;
        safeArea = cam.safeArea;
        return true;
    }
};

}  // namespace rb::ui
