#pragma once
// Palette pages keep opaque art opaque: a quantiser may give an opaque pixel a palette colour that
// is a little see-through, and the renderer draws a sprite's opaque core without blending.
#include <cstdint>
#include <string>
#include <vector>

namespace atlas {

inline constexpr int kNotAPalette = -2;

// In the PNG at path, stored with a palette, makes every palette entry that a pixel opaque in
// reference (the page before quantising: w x h RGBA) shows fully opaque. Returns how many entries
// it changed; kNotAPalette (the file left as it is) when the PNG has no palette; -1 and sets error.
int KeepOpaquePixelsOpaque(const std::string& path, const std::vector<uint8_t>& reference, int w, int h, std::string* error);

}  // namespace atlas
