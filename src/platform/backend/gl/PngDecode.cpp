#include "platform/backend/gl/PngDecode.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace platform {

namespace {

// PNG stores its integers high byte first, so the bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300
// whatever the machine's own byte order.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Picks whichever neighbour (a left, b above, c above-left) is nearest to a + b - c; ties go to a,
// then b, and decoding depends on that order. With a = 10, b = 20, c = 12 the estimate is 18, the
// distances are 8, 2 and 6, and b is returned.
uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the row filters of rows [from, to) where the rows were inflated: row y's filter byte
// at y * (stride + 1), its bytes after it; row y comes out at y * stride. Every byte is read
// before the output reaches it, and the row above is already unfiltered. False on an unknown filter.
bool Unfilter(uint8_t* p, size_t stride, size_t from, size_t to, size_t bpp) {
    std::vector<uint8_t> zeros(from == 0 ? stride : 0, 0);   // the row above the first
    for (size_t y = from; y < to; ++y) {
        const uint8_t* src = p + y * (stride + 1);
        const unsigned filter = *src++;
        uint8_t* dst = p + y * stride;
        const uint8_t* up = y ? dst - stride : zeros.data();
        // The first pixel has no left neighbour (0, and 0 above-left).
        const size_t first = std::min(bpp, stride);
        switch (filter) {
            case 0: std::memmove(dst, src, stride); break;
            case 1:
                std::memmove(dst, src, first);
                for (size_t i = first; i < stride; ++i) dst[i] = static_cast<uint8_t>(src[i] + dst[i - bpp]);
                break;
            case 2:
                for (size_t i = 0; i < stride; ++i) dst[i] = static_cast<uint8_t>(src[i] + up[i]);
                break;
            case 3:
                for (size_t i = 0; i < first; ++i) dst[i] = static_cast<uint8_t>(src[i] + (up[i] >> 1));
                for (size_t i = first; i < stride; ++i) dst[i] = static_cast<uint8_t>(src[i] + ((dst[i - bpp] + up[i]) >> 1));
                break;
            case 4:
                for (size_t i = 0; i < first; ++i) dst[i] = static_cast<uint8_t>(src[i] + up[i]);
                for (size_t i = first; i < stride; ++i) dst[i] = static_cast<uint8_t>(src[i] + Paeth(dst[i - bpp], up[i], up[i - bpp]));
                break;
            default: return false;
        }
    }
    return true;
}

bool DecodeWithStb(const std::vector<uint8_t>& file, PngPixels* out, std::string* error) {
    int n = 0;
    // The length is clamped because stb_image takes an int; the final 4 asks for RGBA whatever the
    // file holds. The result is malloc'd by default, which matches the std::free deleter of
    // PngPixels.
    out->rgba.reset(stbi_load_from_memory(file.data(), static_cast<int>(std::min<size_t>(file.size(), INT_MAX)), &out->width,
                                          &out->height, &n, 4));
    if (out->rgba) return true;
    *error = std::string("not a PNG it can decode (") + stbi_failure_reason() + ")";
    return false;
}

// Steps a started decoding to its end.
bool Finish(PngDecoding& decoding, PngPixels* out, std::string* error) {
    while (!decoding.Done()) decoding.Step(SIZE_MAX);
    if (decoding.Failed()) {
        *error = decoding.Error();
        return false;
    }
    *out = decoding.Take();
    return true;
}

}  // namespace

bool PngDecoding::Start(std::vector<uint8_t> file, std::string* error) {
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    *this = PngDecoding();
    file_ = std::move(file);
    std::vector<uint8_t>& f = file_;
    auto whole = [&] {   // stb_image, at once
        if (!DecodeWithStb(f, &pixels_, error)) return false;
        phase_ = Phase::kDone;
        return true;
    };
    if (f.size() < 8 + 25 || std::memcmp(f.data(), kSignature, 8) != 0 || std::memcmp(&f[12], "IHDR", 4) != 0) return whole();
    const uint8_t* ihdr = &f[16];
    const uint32_t w = Be32(ihdr), h = Be32(ihdr + 4);
    const int depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
    const size_t bpp = colour == 6 ? 4 : colour == 2 ? 3 : colour == 3 ? 1 : 0;
    // Up to stb_image's limit.
    const bool sized = w > 0 && h > 0 && w <= (1u << 24) && h <= (1u << 24) &&
                       (static_cast<uint64_t>(w) * 4 + 1) * h <= static_cast<uint64_t>(INT_MAX);
    if (depth != 8 || bpp == 0 || interlace != 0 || !sized) return whole();

    for (auto& c : palette_) c[0] = c[1] = c[2] = 0, c[3] = 255;
    bool paletted = false;
    size_t joined = 0;   // the image data chunks, moved together to the file's start
    bool ended = false;
    for (size_t pos = 8; !ended;) {
        if (f.size() - pos < 12) {
            *error = "a PNG cut short";
            return false;
        }
        const uint32_t len = Be32(&f[pos]);
        const uint8_t* type = &f[pos + 4];
        if (len > f.size() - pos - 12) {
            *error = "a PNG cut short";
            return false;
        }
        const uint8_t* data = &f[pos + 8];
        if (std::memcmp(type, "PLTE", 4) == 0) {
            for (uint32_t k = 0; k < len / 3 && k < 256; ++k) std::memcpy(palette_[k], data + 3 * k, 3);
            paletted = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0 && joined == 0) {
            // A colour key on RGB is rare enough to leave to stb_image; nothing was moved yet.
            if (colour != 3) return whole();
            for (uint32_t k = 0; k < len && k < 256; ++k) palette_[k][3] = data[k];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            std::memmove(&f[joined], data, len);   // only over chunks already read
            joined += len;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        pos += 12 + size_t{len};
        if (pos == f.size()) ended = true;
    }

    if (colour == 3 && !paletted) {
        *error = "a palette PNG without its palette";
        return false;
    }
    stride_ = size_t{w} * bpp;
    raw_ = (stride_ + 1) * h;
    bpp_ = bpp;
    colour_ = colour;
    const size_t pixels = size_t{w} * h * 4;
    auto* block = static_cast<uint8_t*>(std::malloc(std::max(raw_, pixels)));
    if (!block) {
        *error = "no memory for a PNG of " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
        return false;
    }
    pixels_.rgba.reset(block);
    pixels_.width = static_cast<int>(w);
    pixels_.height = static_cast<int>(h);
    inflater_ = std::make_unique<Inflater>(f.data(), joined, block, raw_);
    phase_ = Phase::kInflate;
    return true;
}

size_t PngDecoding::Fail(std::string what) {
    error_ = std::move(what);
    pixels_ = PngPixels();
    inflater_.reset();
    file_ = {};
    phase_ = Phase::kFailed;
    return 0;
}

bool PngDecoding::UnfilterTo(size_t rows) {
    if (rows <= rowsUnfiltered_) return true;
    if (!Unfilter(pixels_.rgba.get(), stride_, rowsUnfiltered_, rows, bpp_)) return false;
    rowsUnfiltered_ = rows;
    return true;
}

size_t PngDecoding::Step(size_t budget) {
    const size_t height = static_cast<size_t>(pixels_.height), row = std::max<size_t>(stride_, 1);
    size_t work = 0;
    while (!Done() && work < budget) {
        const size_t left = budget - work;
        if (phase_ == Phase::kInflate) {
            const size_t before = inflater_->Produced();
            const Inflater::Status status = inflater_->Run(left >= raw_ - before ? raw_ : before + std::max(left, row + 1));
            const size_t produced = inflater_->Produced();
            work += produced - before;
            if (status == Inflater::Status::kFailed) return Fail("a PNG whose image data cannot be inflated: " + inflater_->Error());
            if (status == Inflater::Status::kDone) {
                if (produced != raw_) return Fail("a PNG whose image data is cut short");
                inflater_.reset();
                file_ = {};
                phase_ = Phase::kUnfilter;
            }
            // Rows the inflater can no longer reach back to (32 KiB at most) are unfiltered as it goes.
            else if (produced > 32768 && !UnfilterTo(std::min((produced - 32768) / row, produced / (row + 1))))
                return Fail("a PNG with an unknown row filter");
        } else if (phase_ == Phase::kUnfilter) {
            const size_t rows = std::min(height, rowsUnfiltered_ + std::max<size_t>(1, left / row));
            work += (rows - rowsUnfiltered_) * row;
            if (!UnfilterTo(rows)) return Fail("a PNG with an unknown row filter");
            if (rows == height) {
                pixelsLeftToWiden_ = height * static_cast<size_t>(pixels_.width);
                phase_ = bpp_ == 4 ? Phase::kDone : Phase::kWiden;
            }
        } else {
            // Widened to four bytes a pixel from the last pixel back: no byte is written before it is read.
            uint8_t* block = pixels_.rgba.get();
            const size_t n = std::min(pixelsLeftToWiden_, std::max<size_t>(static_cast<size_t>(pixels_.width), left));
            const size_t stop = pixelsLeftToWiden_ - n;
            if (colour_ == 3) {
                for (size_t i = pixelsLeftToWiden_; i-- > stop;) std::memcpy(block + 4 * i, palette_[block[i]], 4);
            } else {
                for (size_t i = pixelsLeftToWiden_; i-- > stop;) {
                    uint8_t rgb[3] = {block[3 * i], block[3 * i + 1], block[3 * i + 2]};
                    block[4 * i] = rgb[0];
                    block[4 * i + 1] = rgb[1];
                    block[4 * i + 2] = rgb[2];
                    block[4 * i + 3] = 255;
                }
            }
            pixelsLeftToWiden_ = stop;
            work += n;
            if (stop == 0) phase_ = Phase::kDone;
        }
    }
    return work;
}

PngPixels PngDecoding::Take() {
    PngPixels out = std::move(pixels_);
    *this = PngDecoding();
    return out;
}

bool DecodePng(std::vector<uint8_t>& file, PngPixels* out, std::string* error) {
    *out = PngPixels();
    PngDecoding decoding;
    return decoding.Start(std::move(file), error) && Finish(decoding, out, error);
}

bool PngDecoding::StartFile(const std::string& path, std::string* error) {
    std::vector<uint8_t> file;
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (in) {
            file.resize(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()))) file.clear();
        }
    }
    if (file.empty()) {
        *this = PngDecoding();
        *error = "the file cannot be read";
        return false;
    }
    return Start(std::move(file), error);
}

bool DecodePngFile(const std::string& path, PngPixels* out, std::string* error) {
    *out = PngPixels();
    PngDecoding decoding;
    return decoding.StartFile(path, error) && Finish(decoding, out, error);
}

bool ReadPngRgba(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba, std::string* error) {
    PngPixels img;
    if (!DecodePngFile(path, &img, error)) return false;
    *width = img.width;
    *height = img.height;
    rgba->assign(img.rgba.get(), img.rgba.get() + static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    return true;
}

}  // namespace platform
