#pragma once
// The atlas baker's steps: read a sprite, measure what of it is visible and what is opaque,
// pack sprites into pages that fit what they hold, and write a page.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace atlas {

inline constexpr int kMaxPageSide = 2048;   // what every GLES2 / WebGL 1 device takes
inline constexpr int kPad = 2;              // edge pixels repeated around each sprite

// A rectangle of pixels, x0 <= x < x1, y0 <= y < y1, rows from the top.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0; }
};

struct Sprite {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;   // straight alpha, rows from the top
    Rect trim;                   // the part that is not fully transparent, one pixel wider for the filtered edge
    Rect core;                   // fully opaque, filtering included; empty when not worth drawing apart
    double ppu = 192;
    std::array<double, 2> pivot{0.5, 0.5};
    bool lossyPalette = false;   // may be stored with a 256-colour palette (fully opaque art only)
    std::string group;
    int page = -1, x = 0, y = 0;   // the trimmed pixels' top-left on the page
};

struct Page {
    std::string name, group;
    int width = 0, height = 0;
    std::vector<int> sprites;   // indices into the sprite list
};

// The visible part of a w x h straight-alpha image, widened by one pixel where the image goes on.
Rect TrimRect(const uint8_t* rgba, int w, int h);
// The largest rectangle of fully opaque pixels, narrowed by one pixel on every side that borders
// other pixels (linear filtering reads one pixel across), so every pixel drawn from it is opaque.
// Empty when it would cover less than minArea pixels.
Rect OpaqueCore(const uint8_t* rgba, int w, int h, int minArea);

// Keeps only the columns within halfWidth world units of the pivot, and kKeepMargin more on each
// side for filtering: for art that no view ever shows wider (road tiles, wider than the widest
// portrait view). Size, pivot and ppu stay, so what is kept is drawn exactly where it was.
inline constexpr int kKeepMargin = 3;
void KeepColumns(Sprite* s, double halfWidth);

// True when every kept pixel is fully opaque.
bool FullyOpaque(const Sprite& s);

// Reads a PNG and measures it; the name is the file's stem.
bool LoadSprite(const std::string& path, Sprite* out, std::string* error);
// Packs the sprites group by group: small art together first, big art on pages of its own kind.
// Sets each sprite's page and place.
std::vector<Page> PackPages(std::vector<Sprite>& sprites);
// A page's RGBA pixels: its sprites' trimmed pixels, each padded with repeated edge pixels.
std::vector<uint8_t> PagePixels(const Page& page, const std::vector<Sprite>& sprites);
// The picture at half size, ((w + 1) / 2) x ((h + 1) / 2): each pixel the average of the 2x2 it
// covers, colour weighted by alpha so transparent pixels do not darken edges.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& rgba, int w, int h);
// Rounds every value to the nearest multiple of 1 << (8 - bits), fully opaque and fully transparent
// staying so: the same picture within half a step, and far fewer distinct values to compress.
void KeepBitsPerChannel(std::vector<uint8_t>& rgba, int bits);
// Writes RGBA pixels as a PNG.
bool WritePng(const std::string& path, int w, int h, std::vector<uint8_t> rgba, std::string* error);

}  // namespace atlas
