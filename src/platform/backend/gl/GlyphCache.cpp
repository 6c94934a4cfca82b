#include "platform/backend/gl/GlyphCache.h"

#include <cmath>
#include <iterator>

namespace platform {

GlyphCache::~GlyphCache() {
    for (GLuint p : pages_) gl_.DeleteTexture(p);
}

const GlyphCache::Glyph& GlyphCache::Bake(uint32_t cp, int px) {
    uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    FontFace::Bitmap b = font_.Bake(cp, px);
    ++stats_.glyphsBaked;
    if (b.width > 0) {
        int W = b.width + 2 * kPad, H = b.height + 2 * kPad;
        // Premultiplied white as luminance and alpha, (c, c): sampled as (c, c, c, c), the
        // same texel as RGBA in half the memory.
        std::vector<uint8_t> la(static_cast<size_t>(W) * static_cast<size_t>(H) * 2, 0);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                uint8_t c = b.coverage[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)];
                uint8_t* d = &la[(static_cast<size_t>(y + kPad) * static_cast<size_t>(W) + static_cast<size_t>(x + kPad)) * 2];
                d[0] = d[1] = c;
            }
        auto spot = packer_.Place(W, H);
        if (spot.page >= 0) {
            while (static_cast<int>(pages_.size()) <= spot.page) {
                pages_.push_back(gl_.MakeTexture(kPage, kPage, nullptr, GL_LUMINANCE_ALPHA));
                stats_.atlasPages = static_cast<int>(pages_.size());
                stats_.Made(static_cast<size_t>(kPage) * kPage * 2, true);
            }
            gl_.BindTexture(pages_[static_cast<size_t>(spot.page)]);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, spot.x, spot.y, W, H, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
            stats_.uploadedBytes += la.size();
            g.page = spot.page;
            g.x = spot.x + kPad;
            g.y = spot.y + kPad;
            g.w = b.width;
            g.h = b.height;
            g.xoff = b.xoff;
            g.yoff = b.yoff;
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

const GlyphCache::Layout& GlyphCache::LayOut(const TextPart& tp, int px, long frame) {
    Layout& l = texts_[&tp];
    l.lastFrame = frame;
    if (l.px == px && l.align == tp.align && l.size == tp.size && l.text == tp.text) return l;
    l.text = tp.text;
    l.px = px;
    l.align = tp.align;
    l.size = tp.size;
    l.glyphs.clear();
    ++stats_.textLayouts;
    FontFace::Layout layout = font_.LayoutText(tp.text, px, tp.align);
    float unit = tp.size / static_cast<float>(px);   // local world units per baked pixel
    float left = tp.align == TextAlign::Left ? 0 : tp.align == TextAlign::Center ? -layout.width * 0.5f : -layout.width;
    float top = layout.height * 0.5f;
    float fs = static_cast<float>(kPage);
    for (const auto& pg : layout.glyphs) {
        const Glyph& g = Bake(pg.codepoint, px);
        if (g.w <= 0) continue;
        float gx = left + std::round(pg.x) + static_cast<float>(g.xoff);
        float gy = pg.y + static_cast<float>(g.yoff);   // down from the block's top
        l.glyphs.push_back({g.page, gx * unit, (top - gy - static_cast<float>(g.h)) * unit, (gx + static_cast<float>(g.w)) * unit,
                            (top - gy) * unit, static_cast<float>(g.x) / fs, static_cast<float>(g.y) / fs,
                            static_cast<float>(g.x + g.w) / fs, static_cast<float>(g.y + g.h) / fs});
    }
    return l;
}

void GlyphCache::Sweep(long frame) {
    for (auto it = texts_.begin(); it != texts_.end();)
        it = frame - it->second.lastFrame > kSweepFrames ? texts_.erase(it) : std::next(it);
}

}  // namespace platform
