/*
 * Fits a portrait view into a framebuffer by clamping its aspect ratio, then maps window points
 * into that view.
 */
#include "platform/render/ViewLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

ViewRect FitPortraitView(int fbWidth, int fbHeight) {
    ViewRect v;
    // A framebuffer without area gives an all-zero view and avoids dividing by zero below.
    if (fbWidth <= 0 || fbHeight <= 0) return v;
    float aspect = static_cast<float>(fbWidth) / static_cast<float>(fbHeight);
    if (aspect > kWidestViewAspect) {
        // Too wide: full height, bars left and right.
        v.height = fbHeight;
        // For 1920x1080 this is 607.5, rounded to 608, and the view then starts at x = 656.
        v.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbHeight) * kWidestViewAspect)));
    } else if (aspect < kNarrowestViewAspect) {
        // Too tall even for a phone: full width, bars above and below.
        v.width = fbWidth;
        v.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbWidth) / kNarrowestViewAspect)));
    } else {
        v.width = fbWidth;
        v.height = fbHeight;
    }
    v.width = std::min(v.width, fbWidth);
    v.height = std::min(v.height, fbHeight);
    v.x = (fbWidth - v.width) / 2;
    v.y = (fbHeight - v.height) / 2;
    return v;
}

Vec2 WindowToView(Vec2 point, int windowWidth, int windowHeight, int fbWidth, int fbHeight, const ViewRect& view) {
    // Scale to framebuffer pixels first, because the view's offset is in those pixels. A window
    // 960 wide over 1920 pixels turns x = 480 into 960, then 304 in a view starting at 656.
    float sx = windowWidth > 0 ? static_cast<float>(fbWidth) / static_cast<float>(windowWidth) : 1.0f;
    float sy = windowHeight > 0 ? static_cast<float>(fbHeight) / static_cast<float>(windowHeight) : 1.0f;
    return {point.x * sx - static_cast<float>(view.x), point.y * sy - static_cast<float>(view.y)};
}

}  // namespace platform
