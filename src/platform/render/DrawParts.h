#pragma once
// What a node draws: its sprite and its text, with colour, sorting order and switches. The scene
// node carries them, scene files describe them and the draw list hands them to the renderer.
#include <string>

#include "platform/base/Math.h"
#include "platform/render/SpriteAsset.h"

namespace platform {

struct SpritePart {
    SpriteRef sprite;
    Color color = kWhite;
    bool enabled = true;
    int order = 0;            // sorting order: higher draws later
    bool flipX = false, flipY = false;
};

enum class TextAlign { Left, Center, Right };

struct TextPart {
    std::string text;
    Color color = kWhite;
    float size = 0.4f;        // line height in world units
    TextAlign align = TextAlign::Center;
    int order = 0;
    bool enabled = true;
};

}  // namespace platform
