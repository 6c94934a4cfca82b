#pragma once
// Text for the GL renderer: glyphs baked once per pixel size into pages of their own, and each
// text's glyph quads laid out in the node's local units, kept until the text changes (or goes
// undrawn for a while).
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/gl/AtlasPacker.h"
#include "platform/backend/gl/FontFace.h"
#include "platform/backend/gl/GlPipeline.h"
#include "platform/backend/gl/RenderStats.h"
#include "platform/render/DrawList.h"

namespace platform {

class GlyphCache {
public:
    // Glyph pages of 512 x 512 (half a MiB each): a small view's texts fit on one, and a large
    // view's take another page only when they need it.
    static constexpr int kPage = 512;
    static constexpr int kMaxPx = 256;            // larger text is drawn scaled up from this bake
    static constexpr long kSweepFrames = 120;     // texts not drawn for this long forget their layout

    struct Glyph {
        int page = -1, x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0;
    };
    // A text's glyph quads in the node's local units.
    struct Layout {
        std::string text;
        int px = 0;
        TextAlign align = TextAlign::Left;
        float size = 0;
        struct Quad {
            int page;
            float x0, y0, x1, y1, u0, v0, u1, v1;
        };
        std::vector<Quad> glyphs;
        long lastFrame = 0;
    };

    GlyphCache(GlPipeline& pipeline, RenderStats& stats) : gl_(pipeline), stats_(stats) {}
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    bool LoadFont(const std::string& path, std::string* error) { return font_.Load(path, error); }
    bool fontLoaded() const { return font_.loaded(); }
    // The glyph of a code point at a pixel height, baked at its first use.
    const Glyph& Bake(uint32_t cp, int px);
    // The text's glyph quads at this pixel height, laid out again only when it changed.
    const Layout& LayOut(const TextPart& tp, int px, long frame);
    // Forgets the layouts of texts not drawn for kSweepFrames.
    void Sweep(long frame);
    GLuint Page(int page) const { return pages_[static_cast<size_t>(page)]; }

private:
    static constexpr int kPad = 1;   // transparent border around glyphs

    GlPipeline& gl_;
    RenderStats& stats_;
    FontFace font_;
    AtlasPacker packer_{kPage};
    std::vector<GLuint> pages_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<const TextPart*, Layout> texts_;
};

}  // namespace platform
