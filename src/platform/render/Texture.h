#pragma once
// A texture: pixels the renderer uploads on demand. File textures carry only their path and size
// (headless runs never decode them); runtime textures (downloaded images) carry RGBA8 pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Texture {
    std::string path;             // file texture: the PNG on disk; empty for runtime textures
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;    // runtime texture pixels, row 0 at the top
    uint32_t version = 0;         // bumped when the pixels change, so the renderer re-uploads
};

using TextureRef = std::shared_ptr<Texture>;

// The textures a scene draws from (its atlas pages, the shared ones and the pages the game keeps
// beyond them, see World::KeepArt), held from its load to the next so that a renderer prepares
// them before they are drawn and frees what is no longer listed. What is listed before the scene's
// first drawn frame is prepared before that frame; what the game keeps later, in the background.
struct SceneArt {
    uint64_t version = 0;   // changes whenever the list does
    uint64_t scene = 0;     // changes with every scene load
    std::vector<TextureRef> textures;
};

// Makes a runtime texture from RGBA8 pixels (row 0 at the top).
TextureRef MakeTexture(int width, int height, std::vector<uint8_t> rgba);

}  // namespace platform
