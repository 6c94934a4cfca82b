#include "PaletteAlpha.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include <stb/stb_image.h>

namespace atlas {

namespace {

uint32_t ReadBe32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void WriteBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// PNG's chunk checksum (ISO 3309 CRC-32) over the chunk's type and data.
uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

uint32_t Key(const uint8_t* rgba) { return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3]; }

}  // namespace

int KeepOpaquePixelsOpaque(const std::string& path, const std::vector<uint8_t>& reference, int w, int h, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0) {
        *error = "cannot read " + path + " as a PNG";
        return -1;
    }
    if (png[25] != 3) return kNotAPalette;   // IHDR's colour type
    size_t plte = 0, plteSize = 0, trns = 0, trnsSize = 0;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t size = ReadBe32(&png[at]);
        if (at + 12 + size > png.size()) break;
        if (std::memcmp(&png[at + 4], "PLTE", 4) == 0) plte = at + 8, plteSize = size;
        if (std::memcmp(&png[at + 4], "tRNS", 4) == 0) trns = at + 8, trnsSize = size;
        at += 12 + size;
    }
    if (!plte || !trns) return 0;   // no see-through entries at all

    int pw = 0, ph = 0, n = 0;
    uint8_t* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &pw, &ph, &n, 4);
    if (!px || pw != w || ph != h || reference.size() != size_t(w) * size_t(h) * 4) {
        if (px) stbi_image_free(px);
        *error = path + " cannot be decoded, or is not the size of the page it was made from";
        return -1;
    }
    // Which entries show each colour (a palette may hold one colour twice).
    std::multimap<uint32_t, size_t> entries;
    for (size_t e = 0; e < plteSize / 3; ++e) {
        const uint8_t c[4] = {png[plte + 3 * e], png[plte + 3 * e + 1], png[plte + 3 * e + 2], e < trnsSize ? png[trns + e] : uint8_t(255)};
        entries.emplace(Key(c), e);
    }
    int changed = 0;
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        if (reference[4 * i + 3] != 255 || px[4 * i + 3] == 255) continue;
        auto [from, to] = entries.equal_range(Key(px + 4 * i));
        for (auto it = from; it != to; ++it)
            if (it->second < trnsSize && png[trns + it->second] != 255) {
                png[trns + it->second] = 255;
                ++changed;
            }
    }
    stbi_image_free(px);
    if (!changed) return 0;
    WriteBe32(&png[trns + trnsSize], Crc32(&png[trns - 4], trnsSize + 4));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        *error = "cannot write " + path;
        return -1;
    }
    return changed;
}

}  // namespace atlas
