#pragma once
// Art files decoded for the GPU, off the drawing thread where there are threads: pixels
// premultiplied by alpha, with the visible and the fully opaque part of art the baker did not
// measure. No GL here.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gl/PngDecode.h"
#include "platform/render/SpriteAsset.h"

namespace platform {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kDecodeThreads = false;
#else
inline constexpr bool kDecodeThreads = true;
#endif
inline constexpr size_t kDecodeAhead = 3;   // pages decoded ahead of the window
// Art decoded in the background goes to the GPU in rows, at most this many bytes a frame.
inline constexpr size_t kArtUploadBytesPerFrame = 512 * 1024;
// Where there are no threads, a page decoded ahead takes about this much work a frame (units:
// PngDecoding's, and a pixel premultiplied): 5 to 8 ms of a frame at 4x throttling in Chromium.
inline constexpr size_t kArtDecodeBytesPerFrame = 512 * 1024;

// A file's pixels, premultiplied, with its visible and opaque parts; what failed otherwise.
struct Decoded {
    int width = 0, height = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> pixels{nullptr, std::free};
    std::string error;
    PixelRect trim, core;   // one texel more than the visible part on each side; core: all of it when opaque
};

// Premultiplies RGBA8 pixels by their alpha in place.
void Premultiply(uint8_t* p, size_t bytes);

// A file decoded over several calls (where there are no threads, a frame's share at a time):
// the same pixels, trim and core as DecodeFile's.
class ArtDecoding {
public:
    explicit ArtDecoding(const std::string& path);
    // Does about `budget` units of work, at least a row's; true once the file is decoded or failed.
    bool Step(size_t budget);
    // The pixels or what failed, once Step said it is done.
    Decoded Take();
    // Does what is left at once and takes the result.
    Decoded Finish();

private:
    void MeasureRows(size_t rows);

    PngDecoding png_;
    Decoded out_;
    bool done_ = false;
    size_t rowsMeasured_ = 0;
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;   // the visible part so far
    bool opaque_ = true;
};

Decoded DecodeFile(const std::string& path);

// Starts decoding a file on another thread where there are threads; at once where there are none.
std::future<Decoded> DecodeLater(const std::string& path);

// Decodes the files one at a time, largest first, and hands each to `use` (which uploads it) as
// soon as it is decoded. A page's pixels and its texture are both in memory while it uploads;
// with the largest first and nothing else in flight, loading needs no more than the scene's
// pages and the largest page once more.
void DecodeFiles(const std::vector<std::string>& paths, const std::function<void(size_t, const Decoded&)>& use);

}  // namespace platform
