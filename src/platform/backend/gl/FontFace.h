#pragma once
// A TrueType font (stb_truetype): glyph bitmaps baked at an exact pixel height, and the layout of
// a text in pixels. The renderer keeps the baked glyphs in its atlas pages.
//
//   platform::FontFace font;
//   if (!font.Load(assets.Path("fonts/DejaVuSans-Bold.ttf"), &error)) ...
//   auto lines = font.Layout("SCORE\n120", 48, TextAlign::Center);   // pen positions in pixels
//   auto glyph = font.Bake(lines.glyphs[0].codepoint, 48);              // 8-bit coverage
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"   // completes SceneNode
#include "platform/core/SceneNode.h"

namespace platform {

class FontFace {
public:
    struct Bitmap {
        int width = 0, height = 0;
        int xoff = 0, yoff = 0;          // top-left of the bitmap from the pen, y down
        std::vector<uint8_t> coverage;   // width * height, rows top-down
    };
    struct PlacedGlyph {
        uint32_t codepoint = 0;
        float x = 0, y = 0;              // pen position in pixels: baseline, y down from the block's top
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        float width = 0, height = 0;     // the block's size in pixels
    };

    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Reads the font file; false and a message naming the file when it cannot be used.
    bool Load(const std::string& path, std::string* error);
    bool loaded() const;

    // Lays out UTF-8 text at a line height of px pixels: lines split at '\n', each aligned within
    // the block's width; x is 0 at the block's left edge.
    Layout LayoutText(const std::string& utf8, int px, TextAlign align) const;
    // The glyph's coverage bitmap at a line height of px pixels.
    Bitmap Bake(uint32_t codepoint, int px) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes UTF-8 into code points; broken bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace platform
