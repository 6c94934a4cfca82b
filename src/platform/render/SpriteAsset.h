#pragma once
// A sprite: a region of a texture with a pivot and a pixels-per-unit scale.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace platform {

struct SpriteAsset {
    std::string name;
    TextureRef texture;
    float rx = 0, ry = 0, rw = 0, rh = 0;   // region in texture pixels (y from the top)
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
