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

SafeRect SafeWorldRect(const Camera& cam) {
    const float hw = cam.halfWidth(), hh = cam.halfHeight;
    const float unitsPerPx = cam.screenHeight > 0 ? 2 * hh / static_cast<float>(cam.screenHeight) : 0;
    const SafeInsets& in = cam.safeArea;
    SafeRect r{-hw + static_cast<float>(std::max(0, in.left)) * unitsPerPx, hw - static_cast<float>(std::max(0, in.right)) * unitsPerPx,
               -hh + static_cast<float>(std::max(0, in.bottom)) * unitsPerPx, hh - static_cast<float>(std::max(0, in.top)) * unitsPerPx};
    // Insets that meet leave a line in the middle, never a rectangle turned inside out.
    if (r.right < r.left) r.left = r.right = (r.left + r.right) / 2;
    if (r.top < r.bottom) r.bottom = r.top = (r.bottom + r.top) / 2;
    return r;
}

SafeInsets InsetsInView(const SafeInsets& fb, int fbWidth, int fbHeight, const ViewRect& view) {
    const int barLeft = view.x, barTop = view.y;
    const int barRight = fbWidth - view.x - view.width, barBottom = fbHeight - view.y - view.height;
    return {std::max(0, fb.top - barTop), std::max(0, fb.right - barRight), std::max(0, fb.bottom - barBottom),
            std::max(0, fb.left - barLeft)};
}

float FitScale(const Camera& cam) {
    const SafeRect r = SafeWorldRect(cam);
    const float designHeight = 2 * cam.halfHeight, designWidth = designHeight * kWidestViewAspect;
    if (designWidth <= 0) return 1;
    return std::min({1.0f, r.width() / designWidth, r.height() / designHeight});
}

Vec3 FitToSafeArea(const Camera& cam, const Vec3& p, Vec2 anchor) {
    const SafeRect r = SafeWorldRect(cam);
    const float k = FitScale(cam);
    const float designHalfHeight = cam.halfHeight, designHalfWidth = designHalfHeight * kWidestViewAspect;
    const float ax = (r.left + r.right) / 2 + anchor.x * r.width() / 2;
    const float ay = (r.bottom + r.top) / 2 + anchor.y * r.height() / 2;
    return {ax + (p.x - anchor.x * designHalfWidth) * k, ay + (p.y - anchor.y * designHalfHeight) * k, p.z};
}

}  // namespace platform
