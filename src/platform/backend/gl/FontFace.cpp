/*
 * Turns a font file into pixel layouts and coverage bitmaps. Load must succeed first; until then
 * LayoutText and Bake return empty results. LayoutText decodes the text, sets pen positions line
 * by line, then aligns the lines. Bake derives its scale from px as LayoutText does, so bitmaps
 * fit the pen positions laid out at the same px.
 */
#include "platform/backend/gl/FontFace.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace platform {

struct FontFace::Impl {
    // info points into these bytes, so they must stay unchanged for as long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    // In the font's own units, not pixels.
    int ascent = 0, descent = 0, lineGap = 0;
};

FontFace::FontFace() = default;
FontFace::~FontFace() = default;

bool FontFace::loaded() const { return impl_ != nullptr; }

bool FontFace::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the font " + path + " (rebuild to copy assets/fonts, or pass --assets DIR)";
        return false;
    }
    // Filled apart from impl_, so a failed load leaves an earlier font in place.
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = impl->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->data.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        if (error) *error = "the font " + path + " is not a TrueType font that can be read";
        return false;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    impl_ = std::move(impl);
    return true;
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The mask keeps the lead byte's payload. For E2 82 AC it leaves 2, and the loop then
        // makes 0x82 and 0x20AC.
        uint32_t cp = extra <= 0 ? c : c & (0x3Fu >> extra);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Moving on a single byte lets decoding pick up at the next valid character: E2 41
            // gives U+FFFD, then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

FontFace::Layout FontFace::LayoutText(const std::string& utf8, int px, TextAlign align) const {
    Layout layout;
    if (!impl_ || px <= 0) return layout;
    const stbtt_fontinfo* f = &impl_->info;
    float scale = stbtt_ScaleForPixelHeight(f, static_cast<float>(px));
    float ascent = static_cast<float>(impl_->ascent) * scale;
    float lineHeight = static_cast<float>(px);

    // First pass: glyphs per line at x from the line's start, and each line's width.
    std::vector<uint32_t> cps = DecodeUtf8(utf8);
    struct Line { size_t first, count; float width; };
    std::vector<Line> lines;
    Line cur{0, 0, 0};
    float pen = 0;
    uint32_t prev = 0;
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            cur.width = pen;
            lines.push_back(cur);
            // The next line starts at the coming glyph's index; clearing prev stops kerning across
            // the break.
            cur = {layout.glyphs.size(), 0, 0};
            pen = 0;
            prev = 0;
            continue;
        }
        // Skipped, so "\r\n" counts as one line break.
        if (cp == '\r') continue;
        if (prev) pen += static_cast<float>(stbtt_GetCodepointKernAdvance(f, static_cast<int>(prev), static_cast<int>(cp))) * scale;
        layout.glyphs.push_back({cp, pen, 0});
        ++cur.count;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(f, static_cast<int>(cp), &advance, &lsb);
        pen += static_cast<float>(advance) * scale;
        prev = cp;
    }
    cur.width = pen;
    // The last line has no '\n' to close it. Empty text therefore still counts as one line, px
    // high.
    lines.push_back(cur);

    for (const Line& l : lines) layout.width = std::max(layout.width, l.width);
    layout.height = lineHeight * static_cast<float>(lines.size());
    // Second pass: align each line inside the block and put it on its baseline.
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        // In a block 100 wide, a line of 60 moves by 20 when centred and by 40 when right-aligned.
        float shift = align == TextAlign::Left ? 0 : align == TextAlign::Center ? (layout.width - l.width) * 0.5f : layout.width - l.width;
        float baseline = ascent + lineHeight * static_cast<float>(li);
        for (size_t g = l.first; g < l.first + l.count; ++g) {
            layout.glyphs[g].x += shift;
            layout.glyphs[g].y = baseline;
        }
    }
    return layout;
}

FontFace::Bitmap FontFace::Bake(uint32_t codepoint, int px) const {
    Bitmap b;
    if (!impl_ || px <= 0) return b;
    float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen with y down, so y0 is negative for a glyph rising above the
    // baseline.
    stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    b.width = x1 - x0;
    b.height = y1 - y0;
    b.xoff = x0;
    b.yoff = y0;
    // A glyph without ink, such as a space, returns zero size and no coverage.
    if (b.width <= 0 || b.height <= 0) {
        b.width = b.height = 0;
        return b;
    }
    b.coverage.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height), 0);
    // The stride equals the width, so rows are packed without gaps.
    stbtt_MakeCodepointBitmap(&impl_->info, b.coverage.data(), b.width, b.height, b.width, scale, scale, static_cast<int>(codepoint));
    return b;
}

}  // namespace platform
