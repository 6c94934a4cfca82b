#pragma once
// Where the portrait game view sits inside a window or framebuffer, and how pointer positions map
// into it. Pure arithmetic, so it is tested without a display.
//
//   platform::ViewRect view = platform::FitPortraitView(drawableW, drawableH);
//   camera.screenWidth = view.width; camera.screenHeight = view.height;
//   Vec2 px = platform::WindowToView({mx, my}, windowW, windowH, drawableW, drawableH, view);
//   camera.safeArea = platform::InsetsInView(notchInsets, drawableW, drawableH, view);
//   node->localScale = rest * platform::FitScale(camera);
#include "platform/base/Math.h"
#include "platform/render/Camera.h"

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

// The part of the view that no system overlay covers, in world units (the view spans -halfWidth..
// halfWidth and -halfHeight..halfHeight).
struct SafeRect {
    float left = 0, right = 0, bottom = 0, top = 0;
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};
SafeRect SafeWorldRect(const Camera& cam);

// Insets of a framebuffer as they fall on the view inside it: a bar already keeps the view clear
// of what it covers.
SafeInsets InsetsInView(const SafeInsets& framebuffer, int fbWidth, int fbHeight, const ViewRect& view);

// The view a layout was made for: a window can change shape at any frame, a phone can show or
// hide its notch, and a layout runs again when it does.
//   if (laidOutFor.Changed(world().camera())) Layout();
struct LaidOutView {
    int width = 0, height = 0;
    SafeInsets safeArea;
    // True (and remembers the new view) when the camera's screen or safe area differs from the last seen.
    bool Changed(const Camera& cam) {
        if (cam.screenWidth == width && cam.screenHeight == height && cam.safeArea == safeArea) return false;
        width = cam.screenWidth;
        height = cam.screenHeight;
        safeArea = cam.safeArea;
        return true;
    }
};

// The one sizing rule of everything laid over the picture (head-up read-outs, buttons, dialogs,
// adverts): what is made for the reference 9:16 view is scaled down until it fits the safe area,
// never up.
float FitScale(const Camera& cam);

// Where a point made for the reference view goes: it keeps its offset from an anchor of that view,
// scaled by FitScale, measured from the same anchor of the safe area. The anchor is a side or
// corner given as -1, 0 or +1 in x (left, centre, right) and y (bottom, middle, top).
Vec3 FitToSafeArea(const Camera& cam, const Vec3& designPoint, Vec2 anchor);

}  // namespace platform
