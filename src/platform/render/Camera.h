#pragma once
// The orthographic camera: half-height 5 world units, looking at the origin, and the screen
// (or the portrait view inside a window) in pixels, origin at the top-left.
#include "platform/base/Math.h"

namespace platform {

// Edges of the screen that the system draws over (a notch, rounded corners, a home indicator), in
// pixels of the screen. The picture still fills them; buttons and texts keep out.
struct SafeInsets {
    int top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const SafeInsets&) const = default;
};

struct Camera {
    float halfHeight = 5;
    int screenWidth = 1080, screenHeight = 1920;
    SafeInsets safeArea;

    float halfWidth() const { return halfHeight * static_cast<float>(screenWidth) / static_cast<float>(screenHeight); }
    // A screen point in pixels (0,0 top-left) to the world point on the z = 0 plane.
    Vec3 ScreenToWorld(Vec2 px) const {
        float x = (px.x / static_cast<float>(screenWidth) * 2 - 1) * halfWidth();
        float y = (1 - px.y / static_cast<float>(screenHeight) * 2) * halfHeight;
        return {x, y, 0};
    }
    Vec2 WorldToScreen(const Vec3& p) const {
        return {(p.x / halfWidth() + 1) * 0.5f * static_cast<float>(screenWidth),
                (1 - p.y / halfHeight) * 0.5f * static_cast<float>(screenHeight)};
    }
};

}  // namespace platform
