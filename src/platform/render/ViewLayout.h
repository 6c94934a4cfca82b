#pragma once
// Where the portrait game view sits inside a window or framebuffer, and how pointer positions map
// into it. Pure arithmetic, so it is tested without a display.
//
//   platform::ViewRect view = platform::FitPortraitView(drawableW, drawableH);
//   camera.screenWidth = view.width; camera.screenHeight = view.height;
//   Vec2 px = platform::WindowToView({mx, my}, windowW, windowH, drawableW, drawableH, view);
#include "platform/core/Math.h"

namespace platform {

// A rectangle in framebuffer pixels, origin top-left.
struct ViewRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The view keeps a portrait shape: between 9:21 (tall phones) and 9:16 (the reference screen).
inline constexpr float kWidestViewAspect = 9.0f / 16.0f;
inline constexpr float kNarrowestViewAspect = 9.0f / 21.0f;

// The largest portrait view that fits the framebuffer, centred; bars fill the rest.
ViewRect FitPortraitView(int fbWidth, int fbHeight);

// A point in window coordinates (SDL's points, which differ from pixels on high-DPI screens) to
// pixels of the view, origin at the view's top-left. Points on the bars map outside 0..size.
Vec2 WindowToView(Vec2 point, int windowWidth, int windowHeight, int fbWidth, int fbHeight, const ViewRect& view);

}  // namespace platform
