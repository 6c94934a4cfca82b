/*
 * Builds runtime textures, and sprites that cover a whole texture.
 */
#include "platform/render/SpriteAsset.h"
#include "platform/render/Texture.h"

namespace platform {

TextureRef MakeTexture(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->width = width;
    t->height = height;
    t->rgba = std::move(rgba);
    t->version = 1;
    return t;
}

SpriteRef MakeSprite(const std::string& name, TextureRef texture, float pixelsPerUnit) {
    auto s = std::make_shared<SpriteAsset>();
    s->name = name;
    // The size must be read before the move below empties the pointer; a null texture gives a
    // region of zero size.
    s->rw = static_cast<float>(texture ? texture->width : 0);
    s->rh = static_cast<float>(texture ? texture->height : 0);
    s->texture = std::move(texture);
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

}  // namespace platform
