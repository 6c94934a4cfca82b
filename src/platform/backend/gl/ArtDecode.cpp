#include "platform/backend/gl/ArtDecode.h"

#include <algorithm>
#include <utility>

#include "platform/render/AssetCatalog.h"

namespace platform {

void Premultiply(uint8_t* p, size_t bytes) {
    for (uint8_t* end = p + bytes / 4 * 4; p != end; p += 4) {
        unsigned a = p[3];
        if (a == 255) continue;
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}

ArtDecoding::ArtDecoding(const std::string& path) {
    if (!png_.StartFile(path, &out_.error)) done_ = true;
}

bool ArtDecoding::Step(size_t budget) {
    size_t work = 0;
    while (!done_ && work < budget) {
        if (!out_.pixels) {   // a PNG that stb_image decodes is done as it starts
            if (!png_.Done()) work += png_.Step(budget - work);
            if (!png_.Done()) break;
            if (png_.Failed()) {
                out_.error = png_.Error();
                done_ = true;
                break;
            }
            PngPixels img = png_.Take();
            out_.width = img.width;
            out_.height = img.height;
            out_.pixels = std::move(img.rgba);
            x0_ = out_.width, y0_ = out_.height;
            continue;
        }
        // A pixel premultiplied and measured counts as one byte of work (about as dear as one inflated).
        const size_t row = static_cast<size_t>(out_.width), height = static_cast<size_t>(out_.height);
        const size_t rows = std::min(height - rowsMeasured_, std::max<size_t>(1, (budget - work) / row));
        MeasureRows(rows);
        work += rows * row;
        done_ = rowsMeasured_ == height;
    }
    return done_;
}

// Premultiplies the next rows and measures them: art the baker did not measure (a loose file)
// needs its visible part, and all of it as the opaque core when every pixel is opaque.
void ArtDecoding::MeasureRows(size_t rows) {
    const size_t row = static_cast<size_t>(out_.width) * 4;
    Premultiply(out_.pixels.get() + rowsMeasured_ * row, rows * row);
    for (size_t end = rowsMeasured_ + rows; rowsMeasured_ < end; ++rowsMeasured_) {
        const uint8_t* alpha = out_.pixels.get() + rowsMeasured_ * row + 3;
        int first = -1, last = -1;
        for (int x = 0; x < out_.width; ++x, alpha += 4) {
            if (*alpha != 255) opaque_ = false;
            if (*alpha == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        const int y = static_cast<int>(rowsMeasured_);
        x0_ = std::min(x0_, first);
        x1_ = std::max(x1_, last + 1);
        y0_ = std::min(y0_, y);
        y1_ = y + 1;
    }
}

Decoded ArtDecoding::Take() {
    if (out_.pixels && rowsMeasured_ == static_cast<size_t>(out_.height)) {
        if (x1_ <= x0_) {
            out_.trim = {};
        } else {
            // One texel more on each side keeps the filtered fade at the edge.
            out_.trim = {static_cast<float>(std::max(0, x0_ - 1)), static_cast<float>(std::max(0, y0_ - 1)),
                         static_cast<float>(std::min(out_.width, x1_ + 1)), static_cast<float>(std::min(out_.height, y1_ + 1))};
        }
        out_.core = opaque_ ? out_.trim : PixelRect{};
    }
    return std::move(out_);
}

Decoded ArtDecoding::Finish() {
    while (!Step(SIZE_MAX)) {
    }
    return Take();
}

Decoded DecodeFile(const std::string& path) { return ArtDecoding(path).Finish(); }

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
