#pragma once
// Image bytes (a downloaded PNG or JPEG) into a texture, for game code that links no image library.
// The program installs the implementation (native builds: platform::NativeImageDecoder in net/).
//
//   platform::ImageDecoderService* images = platform::Services::images;
//   if (!images) fail("no image decoder");
//   else if (!images->DecodeInto(bytes, *texture, &error)) log(error);   // never crashes on bad data

#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct Texture;

class ImageDecoderService {
public:
    virtual ~ImageDecoderService() = default;

    // The texture takes the image's size and pixels and its version is bumped so the renderer
    // uploads it again. False with *error (if given) on a broken, unsupported or oversize image;
    // the texture is then left as it was.
    virtual bool DecodeInto(std::span<const std::uint8_t> bytes, Texture& texture, std::string* error) = 0;
};

}  // namespace platform
