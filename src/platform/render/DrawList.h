#pragma once
// What a frame draws, in drawing order: by sorting order, then farther z first, then creation.
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/DrawParts.h"

namespace platform {

struct DrawItem {
    const SpriteAsset* sprite = nullptr;   // a sprite, or
    const TextPart* text = nullptr;        // a text
    Vec3 position;                          // world
    float rotation = 0;                     // degrees
    Vec2 scale{1, 1};
    Color color;
    bool flipX = false, flipY = false;
    int order = 0;
    uint64_t seq = 0;
};

struct DrawList {
    Color clear{0.05f, 0.06f, 0.08f, 1};
    std::vector<DrawItem> items;   // valid until the scene changes
    const SceneArt* art = nullptr; // the scene's art; a renderer prepares it when its version changes
    const SceneArt* upcoming = nullptr;   // the art of the scene said to come next, decoded ahead
};

// The renderer of a backend.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(const DrawList& list, int widthPx, int heightPx, float halfHeight) = 0;
};

}  // namespace platform
