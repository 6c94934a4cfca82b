#pragma once
// The slot sprite rule: a sprite made from a downloaded promotion texture covers the whole
// texture, has its pivot at the centre and maps 100 texture pixels to one world unit.
#include <string>

#include "platform/render/SpriteAsset.h"

namespace rb {

inline constexpr float SLOT_PIXELS_PER_UNIT = 100;

inline platform::SpriteRef MakeSlotSprite(const std::string& name, const platform::TextureRef& texture) {
    return platform::MakeSprite(name, texture, SLOT_PIXELS_PER_UNIT);
}

}  // namespace rb
