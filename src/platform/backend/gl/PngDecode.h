#pragma once
// PNG files to RGBA8 pixels, rows top to bottom, straight (not premultiplied) alpha.
//
// The forms the atlas baker writes (8-bit RGBA, RGB or palette, not interlaced) are inflated
// straight into the block that is returned and unfiltered there, so a page costs its pixels and
// no second copy while it decodes; any other PNG goes through stb_image.
//
//   platform::PngPixels img;
//   if (!platform::DecodePngFile(path, &img, &error)) fail(error);   // or DecodePng(bytes, ...)
//   upload(img.width, img.height, img.rgba.get());
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct PngPixels {
    int width = 0, height = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> rgba{nullptr, std::free};   // width * height * 4 bytes
};

// Decodes the PNG in `file`, which it may change (its data chunks are joined in place); false
// and what is wrong with the file otherwise.
bool DecodePng(std::vector<uint8_t>& file, PngPixels* out, std::string* error);

// Reads and decodes the file; false and what failed otherwise.
bool DecodePngFile(const std::string& path, PngPixels* out, std::string* error);

// A PNG file's pixels as a vector (the window icon, tests); false and what failed otherwise.
bool ReadPngRgba(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba, std::string* error);

}  // namespace platform
