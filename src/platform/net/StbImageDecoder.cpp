// DecodeImage for the web build: stb_image (PNG and JPEG only), with the desktop decoder's rules:
// the size is read from the header and an oversize image refused before any pixel is decoded, and
// a JPEG over the scan cap is refused from its markers (stb_image itself has no cap).
#include <cstdio>
#include <string>

#include "platform/net/ImageDecoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb/stb_image.h>

namespace platform {

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage* out, std::string* error, int maxSide) {
    *out = DecodedImage();
    const ImageFormat format = SniffImageFormat(bytes);
    if (format == ImageFormat::Unknown) {
        if (error)
            *error = bytes.empty() ? "image not decoded: no data" : "image not decoded: the data is neither PNG nor JPEG";
        return false;
    }
    const std::string kind = format == ImageFormat::Png ? "PNG" : "JPEG";
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = bytes.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &comp)) {
        if (error) *error = kind + " image not decoded: " + stbi_failure_reason();
        return false;
    }
    if (w > maxSide || h > maxSide) {
        char msg[128];
        std::snprintf(msg, sizeof msg, "image is %dx%d pixels, more than the %dx%d allowed", w, h, maxSide, maxSide);
        if (error) *error = kind + " image not decoded: " + msg;
        return false;
    }
    if (std::string why; format == ImageFormat::Jpeg && !JpegScansWithinCap(bytes, &why)) {
        if (error) *error = kind + " image not decoded: " + why;
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &comp, 4);
    if (!pixels) {
        if (error) *error = kind + " image not decoded: " + stbi_failure_reason();
        return false;
    }
    out->width = w;
    out->height = h;
    out->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace platform
