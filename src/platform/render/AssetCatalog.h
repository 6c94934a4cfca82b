#pragma once
// Where the game's files are, and what the engine needs to know of them without decoding:
// sprite sizes (from PNG headers and assets/art/sprites.json) and clip lengths (from Ogg or WAV headers).
#include <map>
#include <string>

#include "platform/render/SpriteAsset.h"

namespace platform {

class AssetCatalog {
public:
    explicit AssetCatalog(std::string root = {});
    const std::string& root() const { return root_; }
    // Full path of a file below the assets folder.
    std::string Path(const std::string& relative) const;

    // The sprite of that name (assets/art/NAME.png); nullptr and a message when it cannot be read.
    SpriteRef Sprite(const std::string& name, std::string* error);
    // The file of a sound clip: assets/sounds/NAME.ogg (what the build makes), else NAME.wav.
    std::string ClipPath(const std::string& name) const;
    // Length in seconds of that clip; negative and a message when it cannot be read.
    float ClipLength(const std::string& name, std::string* error);
    // Makes a sprite known under a name (tests, runtime art).
    void AddSprite(SpriteRef sprite);
    void AddClip(const std::string& name, float length) { clips_[name] = length; }

private:
    void LoadSpriteSettings();
    std::string root_;
    bool settingsLoaded_ = false;
    struct Settings { float ppu = 192; Vec2 pivot{0.5f, 0.5f}; };
    std::map<std::string, Settings> settings_;
    std::map<std::string, SpriteRef> sprites_;
    std::map<std::string, float> clips_;
};

// Reads width and height from a PNG file's header.
bool ReadPngSize(const std::string& path, int* w, int* h);
// Reads the duration of a PCM WAV file from its header.
bool ReadWavLength(const std::string& path, float* seconds);
// Reads the duration of an Ogg Vorbis file from its headers and last page (no decoding).
bool ReadOggLength(const std::string& path, float* seconds);

}  // namespace platform
