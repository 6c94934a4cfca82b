// The PNG and JPEG decoder on downloaded bytes: any input decodes to a well-formed image within
// the side limit or fails with a message, and never crashes or leaves a half image behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/net/ImageDecoder.h"

namespace {

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_image: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)platform::SniffImageFormat(bytes);
    platform::DecodedImage image;
    std::string error;
    if (platform::DecodeImage(bytes, &image, &error)) {
        Require(image.width > 0 && image.height > 0, "a decoded image has no pixels");
        Require(image.width <= platform::kMaxDecodedImageSide && image.height <= platform::kMaxDecodedImageSide,
                "a decoded image is over the side limit");
        Require(image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4,
                "a decoded image's pixels do not match its size");
    } else {
        Require(!error.empty(), "a failed decode gave no message");
        Require(image.width == 0 && image.height == 0 && image.rgba.empty(), "a failed decode left an image behind");
    }
    return 0;
}
