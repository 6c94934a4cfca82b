#pragma once
// The orthographic camera: half-height 5 world units, looking at the origin, and the screen
// (or the portrait view inside a window) in pixels, origin at the top-left.
#include "platform/core/Math.h"

namespace platform {

struct Camera {
    float halfHeight = 5;
    int screenWidth = 1080, screenHeight = 1920;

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
