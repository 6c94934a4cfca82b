#include "platform/backend/gl/ArtDecode.h"

#include <algorithm>
#include <utility>

#include "platform/backend/gl/PngDecode.h"
#include "platform/render/AssetCatalog.h"

namespace platform {

namespace {

// Art the baker did not measure (a loose file) needs its visible part, and all of it as the
// opaque core when every pixel is opaque; measured where it is decoded, off the drawing thread.
void MeasureAlpha(Decoded& img) {
    int x0 = img.width, y0 = img.height, x1 = 0, y1 = 0;
    bool opaque = true;
    const uint8_t* alpha = img.pixels.get() + 3;
    for (int y = 0; y < img.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < img.width; ++x, alpha += 4) {
            if (*alpha != 255) opaque = false;
            if (*alpha == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (x1 <= x0) {
        img.trim = {};
    } else {
        // One texel more on each side keeps the filtered fade at the edge.
        img.trim = {static_cast<float>(std::max(0, x0 - 1)), static_cast<float>(std::max(0, y0 - 1)),
                    static_cast<float>(std::min(img.width, x1 + 1)), static_cast<float>(std::min(img.height, y1 + 1))};
    }
    img.core = opaque ? img.trim : PixelRect{};
}

}  // namespace

void Premultiply(uint8_t* p, size_t bytes) {
    for (uint8_t* end = p + bytes / 4 * 4; p != end; p += 4) {
        unsigned a = p[3];
        if (a == 255) continue;
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}

Decoded DecodeFile(const std::string& path) {
    Decoded d;
    PngPixels img;
    if (!DecodePngFile(path, &img, &d.error)) return d;
    d.width = img.width;
    d.height = img.height;
    d.pixels = std::move(img.rgba);
    Premultiply(d.pixels.get(), static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4);
    MeasureAlpha(d);
    return d;
}

std::future<Decoded> DecodeLater(const std::string& path) {
    if (kDecodeThreads) return std::async(std::launch::async, DecodeFile, path);
    std::promise<Decoded> done;
    done.set_value(DecodeFile(path));
    return done.get_future();
}

void DecodeFiles(const std::vector<std::string>& paths, const std::function<void(size_t, const Decoded&)>& use) {
    std::vector<std::pair<uint64_t, size_t>> order;   // pixels, index
    for (size_t i = 0; i < paths.size(); ++i) {
        int w = 0, h = 0;
        order.push_back({ReadPngSize(paths[i], &w, &h) ? static_cast<uint64_t>(w) * static_cast<uint64_t>(h) : 0, i});
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [pixels, i] : order) use(i, DecodeFile(paths[i]));
}

}  // namespace platform
