#include "platform/render/AssetCatalog.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform {

AssetCatalog::AssetCatalog(std::string root) : root_(std::move(root)) {}

std::string AssetCatalog::Path(const std::string& relative) const {
    if (root_.empty() || (!relative.empty() && relative[0] == '/')) return relative;
    return root_ + "/" + relative;
}

bool ReadPngSize(const std::string& path, int* w, int* h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; };
    *w = static_cast<int>(be32(head + 16));
    *h = static_cast<int>(be32(head + 20));
    return *w > 0 && *h > 0;
}

bool ReadWavLength(const std::string& path, float* seconds) {
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
    uint32_t byteRate = 0;
    while (in) {
        char id[4];
        uint32_t size = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) return false;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            std::string fmt(size, '\0');
            if (!in.read(fmt.data(), size) || size < 16) return false;
            std::memcpy(&byteRate, fmt.data() + 8, 4);
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (byteRate == 0) return false;
            *seconds = static_cast<float>(size) / static_cast<float>(byteRate);
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return false;
}

bool ReadOggLength(const std::string& path, float* seconds) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &err, nullptr);
    if (!v) return false;
    const unsigned int frames = stb_vorbis_stream_length_in_samples(v);
    const unsigned int rate = stb_vorbis_get_info(v).sample_rate;
    stb_vorbis_close(v);
    if (frames == 0 || rate == 0) return false;
    // The same division a 16-bit WAV of these samples gives (bytes / bytes per second), so a clip
    // lasts exactly as long in the game whichever file it comes from.
    *seconds = static_cast<float>(frames) / static_cast<float>(rate);
    return true;
}

void AssetCatalog::LoadSpriteSettings() {
    settingsLoaded_ = true;
    std::ifstream in(Path("art/sprites.json"));
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error(Path("art/sprites.json") + ": not a JSON object of sprite settings; using defaults");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        Settings s;
        const auto& v = it.value();
        if (!v.is_object()) continue;
        if (v.contains("ppu") && v["ppu"].is_number() && v["ppu"].get<float>() > 0) s.ppu = v["ppu"].get<float>();
        if (v.contains("pivot") && v["pivot"].is_array() && v["pivot"].size() == 2 && v["pivot"][0].is_number() &&
            v["pivot"][1].is_number())
            s.pivot = {v["pivot"][0].get<float>(), v["pivot"][1].get<float>()};
        settings_[it.key()] = s;
    }
}

SpriteRef AssetCatalog::Sprite(const std::string& name, std::string* error) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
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
    const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    if (!(ogg ? ReadOggLength(path, &len) : ReadWavLength(path, &len))) {
        if (error) *error = "clip '" + name + "': cannot read " + path + " (the sound generator makes it at build time; rebuild)";
        return -1;
    }
    clips_[name] = len;
    return len;
}

void AssetCatalog::AddSprite(SpriteRef sprite) { sprites_[sprite->name] = std::move(sprite); }

}  // namespace platform
