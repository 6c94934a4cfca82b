/*
 * Turns PNG bytes into RGBA8 in one heap block, with stb_image both as the inflater and as the
 * decoder for forms outside the direct path. DecodePngFile loads the file and hands its buffer to
 * DecodePng, which reads the header, picks a path, walks the chunks while joining the image data
 * at the buffer's start, inflates it, then undoes the filters and widens the pixels in place. The
 * fallback needs the buffer as it was read, so each hand-over to stb_image comes before the first
 * non-empty data chunk is moved.
 */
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

// Undoes the row filters where the rows were inflated: row y's filter byte at y * (stride + 1),
// its bytes after it; row y comes out at y * stride. Every byte is read before the output
// reaches it, and the row above is already unfiltered. False on an unknown filter.
bool Unfilter(uint8_t* p, size_t stride, size_t height, size_t bpp) {
    // Lets the first row run through the same filter code as the others, with zeros above it.
    std::vector<uint8_t> zeros(stride, 0);   // the row above the first
    for (size_t y = 0; y < height; ++y) {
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
                // With no left neighbour the average is (0 + up) / 2, hence the shift alone.
                for (size_t i = 0; i < first; ++i) dst[i] = static_cast<uint8_t>(src[i] + (up[i] >> 1));
                for (size_t i = first; i < stride; ++i) dst[i] = static_cast<uint8_t>(src[i] + ((dst[i - bpp] + up[i]) >> 1));
                break;
            case 4:
                // Paeth(0, up, 0) always comes out as up, so the first pixel simply adds the byte
                // above.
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

}  // namespace

bool DecodePng(std::vector<uint8_t>& file, PngPixels* out, std::string* error) {
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    *out = PngPixels();
    // 25 bytes is a whole IHDR chunk: length 4, type 4, data 13, checksum 4. Its type therefore
    // sits at byte 12 and its data at 16, and the fixed offsets below stay inside the file.
    if (file.size() < 8 + 25 || std::memcmp(file.data(), kSignature, 8) != 0 || std::memcmp(&file[12], "IHDR", 4) != 0)
        return DecodeWithStb(file, out, error);
    const uint8_t* ihdr = &file[16];
    const uint32_t w = Be32(ihdr), h = Be32(ihdr + 4);
    const int depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
    // Bytes per pixel by PNG colour type: 6 is RGBA, 2 is RGB, 3 is a palette index; 0 marks the
    // types left to stb_image.
    const size_t bpp = colour == 6 ? 4 : colour == 2 ? 3 : colour == 3 ? 1 : 0;
    // Up to stb_image's limit, and within what one inflate call takes.
    const bool sized = w > 0 && h > 0 && w <= (1u << 24) && h <= (1u << 24) &&
                       (static_cast<uint64_t>(w) * 4 + 1) * h <= static_cast<uint64_t>(INT_MAX);
    if (depth != 8 || bpp == 0 || interlace != 0 || !sized) return DecodeWithStb(file, out, error);

    uint8_t palette[256][4];
    // Opaque black is the default, so an index past a short palette still gives a defined colour,
    // and entries a shorter tRNS does not reach stay opaque.
    for (auto& c : palette) c[0] = c[1] = c[2] = 0, c[3] = 255;
    bool paletted = false;
    size_t joined = 0;   // the image data chunks, moved together to the file's start
    bool ended = false;
    for (size_t pos = 8; !ended;) {
        // A chunk takes 12 bytes even when empty. pos never passes the file's end, because the
        // length is checked before pos moves on, so this subtraction cannot wrap.
        if (file.size() - pos < 12) {
            *error = "a PNG cut short";
            return false;
        }
        const uint32_t len = Be32(&file[pos]);
        const uint8_t* type = &file[pos + 4];
        if (len > file.size() - pos - 12) {
            *error = "a PNG cut short";
            return false;
        }
        const uint8_t* data = &file[pos + 8];
        if (std::memcmp(type, "PLTE", 4) == 0) {
            for (uint32_t k = 0; k < len / 3 && k < 256; ++k) std::memcpy(palette[k], data + 3 * k, 3);
            paletted = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0 && joined == 0) {
            // A colour key on RGB is rare enough to leave to stb_image; nothing was moved yet.
            if (colour != 3) return DecodeWithStb(file, out, error);
            for (uint32_t k = 0; k < len && k < 256; ++k) palette[k][3] = data[k];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The target always lies before the source, since headers and checksums are dropped;
            // memmove is needed because a long chunk can overlap its new place.
            std::memmove(&file[joined], data, len);   // only over chunks already read
            joined += len;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        pos += 12 + size_t{len};
        // A file that stops exactly after a chunk is accepted without an IEND.
        if (pos == file.size()) ended = true;
    }

    if (colour == 3 && !paletted) {
        *error = "a palette PNG without its palette";
        return false;
    }
    const size_t stride = size_t{w} * bpp, raw = (stride + 1) * h, pixels = size_t{w} * h * 4;
    // One block serves both stages, so it takes the larger size. For 100x50, RGB inflates to 301 *
    // 50 = 15050 bytes but ends as 20000; RGBA inflates to 20050, more than its 20000 of pixels.
    auto* block = static_cast<uint8_t*>(std::malloc(std::max(raw, pixels)));
    if (!block) {
        *error = "no memory for a PNG of " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
        return false;
    }
    out->rgba.reset(block);
    int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(block), static_cast<int>(raw),
                                      reinterpret_cast<const char*>(file.data()), static_cast<int>(joined));
    if (got != static_cast<int>(raw)) {
        out->rgba.reset();
        *error = got < 0 ? std::string("a PNG whose image data is damaged (") + stbi_failure_reason() + ")"
                         : "a PNG whose image data is cut short";
        return false;
    }
    if (!Unfilter(block, stride, h, bpp)) {
        out->rgba.reset();
        *error = "a PNG with an unknown row filter";
        return false;
    }
    // Widened to four bytes a pixel from the last pixel back: no byte is written before it is read.
    const size_t n = size_t{w} * h;
    if (colour == 3) {
        for (size_t i = n; i-- > 0;) std::memcpy(block + 4 * i, palette[block[i]], 4);
    } else if (colour == 2) {
        for (size_t i = n; i-- > 0;) {
            // Copied out first because source and target overlap near the start: pixel 1 is read
            // from bytes 3 to 5 and written to 4 to 7.
            uint8_t rgb[3] = {block[3 * i], block[3 * i + 1], block[3 * i + 2]};
            block[4 * i] = rgb[0];
            block[4 * i + 1] = rgb[1];
            block[4 * i + 2] = rgb[2];
            block[4 * i + 3] = 255;
        }
    }
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    return true;
}

bool DecodePngFile(const std::string& path, PngPixels* out, std::string* error) {
    *out = PngPixels();
    std::vector<uint8_t> file;
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (in) {
            // Opened at the end, so tellg gives the size; a failed tellg returns -1, which becomes
            // 0 and is reported below as unreadable.
            file.resize(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()))) file.clear();
        }
    }
    if (file.empty()) {
        *error = "the file cannot be read";
        return false;
    }
    return DecodePng(file, out, error);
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
