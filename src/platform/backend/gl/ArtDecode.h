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

// A file's pixels, premultiplied, with its visible and opaque parts; what failed otherwise.
struct Decoded {
    int width = 0, height = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> pixels{nullptr, std::free};
    std::string error;
    PixelRect trim, core;   // one texel more than the visible part on each side; core: all of it when opaque
};

// Premultiplies RGBA8 pixels by their alpha in place.
void Premultiply(uint8_t* p, size_t bytes);

Decoded DecodeFile(const std::string& path);

// Starts decoding a file on another thread where there are threads; at once where there are none.
std::future<Decoded> DecodeLater(const std::string& path);

// Decodes the files one at a time, largest first, and hands each to `use` (which uploads it) as
// soon as it is decoded. A page's pixels and its texture are both in memory while it uploads;
// with the largest first and nothing else in flight, loading needs no more than the scene's
// pages and the largest page once more.
void DecodeFiles(const std::vector<std::string>& paths, const std::function<void(size_t, const Decoded&)>& use);

}  // namespace platform
