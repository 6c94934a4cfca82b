#include "platform/render/AssetCatalog.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/audio/ClipFile.h"
#include "platform/base/Log.h"

namespace platform {

AssetCatalog::AssetCatalog(std::string root) : root_(std::move(root)) {}

// An absolute path, or any path when the root is empty, passes through unchanged; otherwise root
// "assets" and "art/a.png" give "assets/art/a.png".
std::string AssetCatalog::Path(const std::string& relative) const {
    if (root_.empty() || (!relative.empty() && relative[0] == '/')) return relative;
    return root_ + "/" + relative;
}

void AssetCatalog::UseArtSet(ArtSet set) {
    if (manifestLoaded_ && set != artSet_) Log::Warning("the art set changed after the atlas was read; it stays " + std::string(ArtSetName(artSet_)));
    else artSet_ = set;
}

bool ReadPngSize(const std::string& path, int* w, int* h) {
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of "IHDR", then 4
    // each of width and height. A shorter file fails the read.
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    // PNG stores numbers with the high byte first: 00 00 01 00 is 256.
    auto be32 = [](const unsigned char* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; };
    *w = static_cast<int>(be32(head + 16));
    *h = static_cast<int>(be32(head + 20));
    // Zero is refused, and so is a value too large for an int, which turns negative in the cast.
    return *w > 0 && *h > 0;
}

void AssetCatalog::LoadSpriteSettings() {
    // Set before reading, so a missing or malformed file is tried only once and the defaults stand
    // from then on.
    settingsLoaded_ = true;
    std::ifstream in(Path("art/sprites.json"));
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error(Path("art/sprites.json") + ": not a JSON object of sprite settings; using defaults");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        Settings s;
        const auto& v = it.value();
        if (!v.is_object()) continue;
        // Each field is checked on its own, so a bad ppu keeps its default while a good pivot
        // beside it still counts.
        if (v.contains("ppu") && v["ppu"].is_number() && v["ppu"].get<float>() > 0) s.ppu = v["ppu"].get<float>();
        if (v.contains("pivot") && v["pivot"].is_array() && v["pivot"].size() == 2 && v["pivot"][0].is_number() &&
            v["pivot"][1].is_number())
            s.pivot = {v["pivot"][0].get<float>(), v["pivot"][1].get<float>()};
        settings_[it.key()] = s;
    }
}

void AssetCatalog::LoadManifest() {
    manifestLoaded_ = true;
    std::string file = Path(artSet_ == ArtSet::Half ? "art/atlas_half.json" : "art/atlas.json");
    std::ifstream in(file);
    if (!in && artSet_ == ArtSet::Half) {
        Log::Warning(file + " is missing (rebuild to bake the half-size art); drawing the full-size art");
        artSet_ = ArtSet::Full;
        file = Path("art/atlas.json");
        in = std::ifstream(file);
    }
    if (!in) return;   // loose art only
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    auto bad = [&](const std::string& why) {
        Log::Error(file + ": " + why + "; the art is read from the loose PNGs instead (rebuild to bake the atlas again)");
        pages_.clear();
        sceneGroups_.clear();
        packed_.clear();
    };
    if (doc.is_discarded() || !doc.is_object() || !doc["pages"].is_array() || !doc["sprites"].is_object()) return bad("not an atlas manifest");
    for (const auto& p : doc["pages"]) {
        if (!p.is_object() || !p["file"].is_string() || !p["width"].is_number_integer() || !p["height"].is_number_integer())
            return bad("a page without file, width and height");
        PageInfo info;
        info.path = Path("art/" + p["file"].get<std::string>());
        info.width = p["width"].get<int>();
        info.height = p["height"].get<int>();
        if (p.contains("group") && p["group"].is_string()) info.group = p["group"].get<std::string>();
        pages_.push_back(info);
    }
    if (doc.contains("scenes") && doc["scenes"].is_object())
        for (auto it = doc["scenes"].begin(); it != doc["scenes"].end(); ++it)
            if (it.value().is_string()) sceneGroups_[it.key()] = it.value().get<std::string>();
    auto numbers = [](const nlohmann::json& a, size_t n, float* out) {
        if (!a.is_array() || a.size() != n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (!a[i].is_number()) return false;
            out[i] = a[i].get<float>();
        }
        return true;
    };
    for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
        const auto& v = it.value();
        float rect[4], offset[2], size[2], pivot[2] = {0.5f, 0.5f}, core[4] = {0, 0, 0, 0};
        if (!v.is_object() || !v["page"].is_number_integer() || v["page"].get<int>() < 0 ||
            v["page"].get<size_t>() >= pages_.size() || !numbers(v["rect"], 4, rect) || !numbers(v["offset"], 2, offset) ||
            !numbers(v["size"], 2, size) || (v.contains("pivot") && !numbers(v["pivot"], 2, pivot)) ||
            (v.contains("core") && !numbers(v["core"], 4, core)))
            return bad("sprite '" + it.key() + "' has no valid page, rect, offset and size");
        SpriteAsset a;
        a.name = it.key();
        // The region is the whole sprite as drawn, placed so that its trimmed pixels land on the page.
        a.rx = rect[0] - offset[0];
        a.ry = rect[1] - offset[1];
        a.rw = size[0];
        a.rh = size[1];
        a.drawn = {rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]};
        if (core[2] > core[0]) a.core = {a.rx + core[0], a.ry + core[1], a.rx + core[2], a.ry + core[3]};
        a.pivot = {pivot[0], pivot[1]};
        if (v.contains("ppu") && v["ppu"].is_number() && v["ppu"].get<float>() > 0) a.pixelsPerUnit = v["ppu"].get<float>();
        packedPage_[a.name] = v["page"].get<size_t>();
        packed_[a.name] = a;
    }
}

// Sprites on one page share one texture while anyone holds it; after that a new record is made
// from the manifest's path and size. The index must be below the page count, which both callers
// ensure.
TextureRef AssetCatalog::Page(size_t index) {
    PageInfo& p = pages_[index];
    if (TextureRef t = p.texture.lock()) return t;
    auto t = std::make_shared<Texture>();
    t->path = p.path;
    t->width = p.width;
    t->height = p.height;
    p.texture = t;
    return t;
}

// Gives the pages of the "shared" group and of the scene's own group; a scene the manifest doesn't
// name gets the shared ones only. The caller must keep the result, as the catalog's own references
// don't hold the pages.
std::vector<TextureRef> AssetCatalog::SceneArt(const std::string& sceneFile) {
    if (!manifestLoaded_) LoadManifest();
    std::vector<TextureRef> out;
    auto g = sceneGroups_.find(sceneFile);
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].group == "shared" || (g != sceneGroups_.end() && pages_[i].group == g->second)) out.push_back(Page(i));
    return out;
}

SpriteRef AssetCatalog::Sprite(const std::string& name, std::string* error) {
    auto it = sprites_.find(name);
    if (it != sprites_.end())
        if (SpriteRef alive = it->second.lock()) return alive;
    if (!manifestLoaded_) LoadManifest();
    if (auto p = packed_.find(name); p != packed_.end()) {
        auto s = std::make_shared<SpriteAsset>(p->second);
        s->texture = Page(packedPage_[name]);
        sprites_[name] = s;
        return s;
    }
    if (!settingsLoaded_) LoadSpriteSettings();
    std::string path = Path("art/" + name + ".png");
    int w = 0, h = 0;
    if (!ReadPngSize(path, &w, &h)) {
        if (error) *error = "sprite '" + name + "': cannot read " + path + " (add assets/art/" + name + ".svg and rebuild)";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>();
    tex->path = path;
    tex->width = w;
    tex->height = h;
    auto s = std::make_shared<SpriteAsset>();
    s->name = name;
    s->texture = tex;
    s->rw = static_cast<float>(w);
    s->rh = static_cast<float>(h);
    auto st = settings_.find(name);
    if (st != settings_.end()) {
        s->pixelsPerUnit = st->second.ppu;
        s->pivot = st->second.pivot;
    }
    sprites_[name] = s;
    return s;
}

// Prefers the .ogg when it opens; the .wav path is returned without checking that it exists.
std::string AssetCatalog::ClipPath(const std::string& name) const {
    std::string ogg = Path("sounds/" + name + ".ogg");
    if (std::ifstream(ogg).good()) return ogg;
    return Path("sounds/" + name + ".wav");
}

float AssetCatalog::ClipLength(const std::string& name, std::string* error) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    std::string path = ClipPath(name);
    float len = 0;
    if (!ReadSoundClipLength(path, &len)) {
        if (error) *error = "clip '" + name + "': cannot read " + path + " (the sound generator makes it at build time; rebuild)";
        // Lengths are cached but this -1 is not, so the next call reads the file again.
        return -1;
    }
    clips_[name] = len;
    return len;
}

}  // namespace platform
