// What every image decoder shares: telling the format from the first bytes, and decoding into a
// texture. The decoding itself is the build's (libpng and libjpeg natively, stb_image on the web).
#include <cstring>

#include "platform/net/ImageDecoder.h"

namespace platform {

ImageFormat SniffImageFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return ImageFormat::Png;
    if (bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool DecodeImageInto(std::span<const std::uint8_t> bytes, Texture& texture, std::string* error, int maxSide) {
    DecodedImage image;
    if (!DecodeImage(bytes, &image, error, maxSide)) return false;
    texture.width = image.width;
    texture.height = image.height;
    texture.rgba = std::move(image.rgba);
    ++texture.version;
    return true;
}

}  // namespace platform
