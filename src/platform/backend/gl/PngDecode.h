#pragma once
// PNG files to RGBA8 pixels, rows top to bottom, straight (not premultiplied) alpha.
//
// The forms the atlas baker writes (8-bit RGBA, RGB or palette, not interlaced) are inflated
// straight into the block that is returned and unfiltered there, so a page costs its pixels and
// no second copy while it decodes, and they can be decoded a budget of work at a time
// (PngDecoding); any other PNG goes through stb_image, at once.
//
//   platform::PngPixels img;
//   if (!platform::DecodePngFile(path, &img, &error)) fail(error);   // or DecodePng(bytes, ...)
//   upload(img.width, img.height, img.rgba.get());
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gl/Inflater.h"

namespace platform {

struct PngPixels {
    int width = 0, height = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> rgba{nullptr, std::free};   // width * height * 4 bytes
};

// A PNG decoded over several calls: each Step does about `budget` units of work and at least a
// row's, so where there are no threads a page can decode across frames; the pixels are the same
// however it is stepped. A unit: a byte inflated and unfiltered, or a pixel widened to RGBA
// (about as dear in the browser).
class PngDecoding {
public:
    // Takes the file and reads its header and chunks; false and what is wrong otherwise.
    bool Start(std::vector<uint8_t> file, std::string* error);
    // Reads the file and starts on it; false and what failed otherwise.
    bool StartFile(const std::string& path, std::string* error);
    // Does the next part of the work and returns how many units of it it did.
    size_t Step(size_t budget);
    bool Done() const { return phase_ == Phase::kDone || phase_ == Phase::kFailed; }
    bool Failed() const { return phase_ == Phase::kFailed; }
    const std::string& Error() const { return error_; }
    // The pixels, once Done and not Failed (then this decoding is empty).
    PngPixels Take();

private:
    enum class Phase { kInflate, kUnfilter, kWiden, kDone, kFailed };
    size_t Fail(std::string what);
    bool UnfilterTo(size_t rows);

    std::vector<uint8_t> file_;
    PngPixels pixels_;
    std::unique_ptr<Inflater> inflater_;
    Phase phase_ = Phase::kFailed;
    std::string error_;
    size_t stride_ = 0, bpp_ = 0, raw_ = 0;
    size_t rowsUnfiltered_ = 0, pixelsLeftToWiden_ = 0;
    int colour_ = 0;
    uint8_t palette_[256][4] = {};
};

// Decodes the PNG in `file`, which it may change (its data chunks are joined in place); false
// and what is wrong with the file otherwise.
bool DecodePng(std::vector<uint8_t>& file, PngPixels* out, std::string* error);

// Reads and decodes the file; false and what failed otherwise.
bool DecodePngFile(const std::string& path, PngPixels* out, std::string* error);

// A PNG file's pixels as a vector (the window icon, tests); false and what failed otherwise.
bool ReadPngRgba(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba, std::string* error);

}  // namespace platform
