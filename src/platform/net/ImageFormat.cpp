// What every image decoder shares: telling the format from the first bytes, the JPEG scan cap and
// decoding into a texture. The decoding itself is the build's (libpng and libjpeg natively,
// stb_image on the web).
#include <cstring>
#include <string>

#include "platform/net/ImageDecoder.h"

namespace platform {

ImageFormat SniffImageFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return ImageFormat::Png;
    if (bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

int CountJpegScans(std::span<const std::uint8_t> bytes, int stopAfter) {
    // Walks the markers as a decoder does: segments are skipped by their length, so their
    // contents are never taken for markers, and entropy-coded data is passed over up to the next
    // marker (0xFF 0x00 is a stuffed data byte, 0xFF 0xD0-0xD7 a restart; 0xFF fill bytes repeat).
    // Stray bytes between markers are passed over too, so no decoder that skips them finds a
    // scan that this count missed.
    constexpr std::uint8_t kStartOfScan = 0xDA, kEndOfImage = 0xD9;
    const std::size_t size = bytes.size();
    std::size_t at = 2;  // after the start-of-image marker
    int scans = 0;
    while (at < size) {
        if (bytes[at++] != 0xFF) continue;
        while (at < size && bytes[at] == 0xFF) ++at;
        if (at >= size) break;
        const std::uint8_t marker = bytes[at++];
        if (marker == kEndOfImage) break;
        // Markers without a length: stuffed zero, TEM, restarts and a stray start-of-image.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        if (at + 2 > size) break;
        const std::size_t length = (std::size_t{bytes[at]} << 8) | bytes[at + 1];
        if (marker == kStartOfScan && ++scans > stopAfter) break;
        at += length < 2 ? 2 : length;
    }
    return scans;
}

bool JpegScansWithinCap(std::span<const std::uint8_t> bytes, std::string* why) {
    if (CountJpegScans(bytes, kMaxJpegScans) <= kMaxJpegScans) return true;
    if (why) *why = "JPEG has more than " + std::to_string(kMaxJpegScans) + " scans";
    return false;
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
