#pragma once
// Decodes PNG and JPEG bytes (for example a downloaded promotion image) into RGBA8 pixels.
//
//   platform::DecodedImage image;
//   std::string error;
//   if (!platform::DecodeImage(bytes, &image, &error)) log(error);   // never crashes on bad data
//   platform::DecodeImageInto(bytes, *texture, &error);               // or straight into a texture
//   platform::NativeImageDecoder images; platform::Services::images = &images;   // for game code
//
// The format is told by the first bytes, not by a URL or a header. An image wider or taller
// than maxSide is refused from its header, before any pixel is decoded. A JPEG with more than
// kMaxJpegScans scans is refused from its markers before decoding (in every build), and the
// desktop's decoder also stops at the first sign of damaged data, so hostile data costs at most
// one bounded decode, never minutes of work.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/services/ImageDecoderService.h"

namespace platform {

// The art budget: no texture over 2048 pixels a side.
inline constexpr int kMaxDecodedImageSide = 2048;
// Ordinary progressive JPEGs have about ten scans; each scan is another pass over the whole image.
inline constexpr int kMaxJpegScans = 32;

enum class ImageFormat { Unknown, Png, Jpeg };

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

// The format named by the data's magic bytes.
ImageFormat SniffImageFormat(std::span<const std::uint8_t> bytes);

// The scans (start-of-scan markers) of JPEG data, counted from its markers without decoding.
// Counting stops once it passes stopAfter, so a file of endless scans costs a pass over its
// first few scans only.
int CountJpegScans(std::span<const std::uint8_t> bytes, int stopAfter);

// Whether JPEG data has at most kMaxJpegScans scans; false with *why (if given) when it has more.
// Every decoder asks this before it decodes a JPEG.
bool JpegScansWithinCap(std::span<const std::uint8_t> bytes, std::string* why);

// Decodes bytes into *out (replacing it). False with *error (if given) on a broken, unsupported
// or oversize image; *out is then left empty.
bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage* out, std::string* error,
                 int maxSide = kMaxDecodedImageSide);

// Decodes bytes into an existing texture: its size and pixels become the image's and its version
// is bumped so the renderer uploads it again. On failure the texture is left as it was.
bool DecodeImageInto(std::span<const std::uint8_t> bytes, Texture& texture, std::string* error,
                     int maxSide = kMaxDecodedImageSide);

// The decoder above as the image service that game code reaches through Services::images.
class NativeImageDecoder final : public ImageDecoderService {
public:
    bool DecodeInto(std::span<const std::uint8_t> bytes, Texture& texture, std::string* error) override {
        return DecodeImageInto(bytes, texture, error);
    }
};

}  // namespace platform
