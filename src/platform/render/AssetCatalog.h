#pragma once
// Where the game's files are, and what the engine needs to know of them without decoding:
// sprites (from the atlas manifest art/atlas.json, or else from a loose art/NAME.png and
// art/sprites.json) and clip lengths (from Ogg or WAV headers).
//
// Sprites and atlas pages are held by what uses them, not by the catalog: a page is freed once
// no sprite on it is alive and no scene holds it (see SceneArt).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/ArtSet.h"
#include "platform/render/SpriteAsset.h"

namespace platform {

class AssetCatalog {
public:
    explicit AssetCatalog(std::string root = {});
    const std::string& root() const { return root_; }
    // Full path of a file below the assets folder.
    std::string Path(const std::string& relative) const;
    // The set of atlas pages sprites come from (art/atlas.json or art/atlas_half.json); chosen
    // before the first sprite or scene art is asked for. Sprites keep their world size in both.
    void UseArtSet(ArtSet set);
    ArtSet artSet() const { return artSet_; }

    // The sprite of that name (assets/art/NAME.png); nullptr and a message when it cannot be read.
    SpriteRef Sprite(const std::string& name, std::string* error);
    // The atlas pages of the scene file (as listed in the scene list, "scenes/race.json") and the
    // pages every scene shares; empty without a manifest.
    std::vector<TextureRef> SceneArt(const std::string& sceneFile);
    // The file of a sound clip: assets/sounds/NAME.ogg (what the build makes), else NAME.wav.
    std::string ClipPath(const std::string& name) const;
    // Length in seconds of that clip; negative and a message when it cannot be read.
    float ClipLength(const std::string& name, std::string* error);

private:
    void LoadSpriteSettings();
    void LoadManifest();
    TextureRef Page(size_t index);
    std::string root_;
    ArtSet artSet_ = ArtSet::Full;
    bool settingsLoaded_ = false, manifestLoaded_ = false;
    struct Settings { float ppu = 192; Vec2 pivot{0.5f, 0.5f}; };
    std::map<std::string, Settings> settings_;
    struct PageInfo {
        std::string path, group;
        int width = 0, height = 0;
        std::weak_ptr<Texture> texture;
    };
    std::vector<PageInfo> pages_;
    std::map<std::string, std::string> sceneGroups_;   // scene file to its pages' group
    std::map<std::string, SpriteAsset> packed_;        // sprite name to its place (texture unset)
    std::map<std::string, size_t> packedPage_;         // sprite name to its page
    std::map<std::string, std::weak_ptr<const SpriteAsset>> sprites_;
    std::map<std::string, float> clips_;
};

// Reads width and height from a PNG file's header.
bool ReadPngSize(const std::string& path, int* w, int* h);

}  // namespace platform
