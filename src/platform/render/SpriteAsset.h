#pragma once
// A sprite: a region of a texture with a pivot and a pixels-per-unit scale.
#include <memory>
#include <string>

#include "platform/base/Math.h"
#include "platform/render/Texture.h"

namespace platform {

// A rectangle of texture pixels, y from the top; empty when x1 <= x0 or y1 <= y0.
struct PixelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct SpriteAsset {
    std::string name;
    TextureRef texture;
    float rx = 0, ry = 0, rw = 0, rh = 0;   // region in texture pixels (y from the top)
    // Known from the atlas baker: the texture pixels that hold any colour (the rest of the region
    // is fully transparent), and the fully opaque part drawn without blending. Empty: the
    // renderer measures the texture itself.
    PixelRect drawn, core;
    Vec2 pivot{0.5f, 0.5f};                 // fraction of the region, (0,0) bottom-left
    float pixelsPerUnit = 192;

    // Size of the sprite's bounds in world units at scale 1.
    float width() const { return rw / pixelsPerUnit; }
    float height() const { return rh / pixelsPerUnit; }
};

using SpriteRef = std::shared_ptr<const SpriteAsset>;

// A sprite covering a whole texture, pivot at the centre.
SpriteRef MakeSprite(const std::string& name, TextureRef texture, float pixelsPerUnit);

}  // namespace platform
