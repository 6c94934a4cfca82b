#include "platform/backend/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend/gl/GlPipeline.h"
#include "platform/backend/gl/GlyphCache.h"
#include "platform/backend/gl/PipelineWarmer.h"
#include "platform/backend/gl/QuadBatcher.h"
#include "platform/backend/gl/TextureResidency.h"
#include "platform/render/SpriteAsset.h"

namespace platform {

namespace {

constexpr GLenum kBgraFormat = 0x80E1;     // GL_BGRA_EXT (GL_EXT_texture_format_BGRA8888)
// How far art may fall short of, or beyond, one texel a pixel over its drawn size and still be
// sampled nearest on whole pixels: under a texel, so each pixel shows a texel within a texel of
// where filtering would read it.
constexpr float kNearestDrift = 1.0f;

uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

}  // namespace

// The frame's drawing: sprites and texts to quads in view units, batched, then drawn. The parts
// each keep one job: the GL programs and state (GlPipeline), building pipelines ahead
// (PipelineWarmer), textures on the GPU (TextureResidency), glyphs and text layout (GlyphCache)
// and the order of draw calls (QuadBatcher).
struct GlRenderer::Impl {
    Stats stats;
    GlPipeline gl;
    PipelineWarmer warmer{gl};
    TextureResidency art{gl, stats};
    GlyphCache glyphs{gl, stats};
    QuadBatcher batcher;
    std::vector<BatchQuad> quads;
    std::vector<QuadVertex> verts;
    std::vector<QuadBatch> batches;
    GLuint fbo = 0, fboTex = 0;
    int fboW = 0, fboH = 0;
    GLenum fboStatus = 0;   // the offscreen target's completeness, checked when it is (re)made
    int targetLimit = 0;    // the largest offscreen side this GL takes; 0 until asked
    long frame = 0;
    uint64_t upcomingSeen = 0;   // the version of the upcoming scene's art last decoded ahead

    // This frame's view: world units to view pixels.
    float halfW = 1, halfH = 1, ppu = 1;
    bool opaqueCores = true;
    bool nearestWhereExact = true;
    GLenum targetFormat = GL_RGBA;   // of offscreen targets

    ~Impl() {
        gl.DeleteTexture(fboTex);
        if (fbo) glDeleteFramebuffers(1, &fbo);
    }

    void Prepare(const SceneArt& list) {
        art.Prepare(list, [this] { gl.DrawNothingWith(warmer.blank()); });
    }

    // View pixels a quad covers inside the view (its area, scaled by how much of its bounds is in view).
    double CoveredPixels(const float* wx, const float* wy) const {
        double area = 0.5 * std::fabs((wx[0] - wx[2]) * (wy[1] - wy[3]) - (wx[1] - wx[3]) * (wy[0] - wy[2]));
        float minX = std::min({wx[0], wx[1], wx[2], wx[3]}), maxX = std::max({wx[0], wx[1], wx[2], wx[3]});
        float minY = std::min({wy[0], wy[1], wy[2], wy[3]}), maxY = std::max({wy[0], wy[1], wy[2], wy[3]});
        double box = static_cast<double>(maxX - minX) * (maxY - minY);
        if (box <= 0) return 0;
        double inX = std::max(0.0f, std::min(maxX, halfW) - std::max(minX, -halfW));
        double inY = std::max(0.0f, std::min(maxY, halfH) - std::max(minY, -halfH));
        return area * (inX * inY / box) * ppu * ppu;
    }

    // Moves an upright quad (world corners) so its left and top edges fall on whole view pixels.
    void SnapToPixels(float* wx, float* wy) const {
        float minX = std::min({wx[0], wx[1], wx[2], wx[3]}), maxY = std::max({wy[0], wy[1], wy[2], wy[3]});
        float dx = std::round((minX + halfW) * ppu) / ppu - halfW - minX;
        float dy = std::round((maxY + halfH) * ppu) / ppu - halfH - maxY;
        for (int k = 0; k < 4; ++k) {
            wx[k] += dx;
            wy[k] += dy;
        }
    }

    // Puts each edge of an upright quad (world corners) on the nearest whole view pixel. Quads
    // that meet at an edge still meet after it, so tiles drawn this way show no seam.
    void SnapEdgesToPixels(float* wx, float* wy) const {
        float minX = std::min({wx[0], wx[1], wx[2], wx[3]}), maxX = std::max({wx[0], wx[1], wx[2], wx[3]});
        float minY = std::min({wy[0], wy[1], wy[2], wy[3]}), maxY = std::max({wy[0], wy[1], wy[2], wy[3]});
        auto snap = [this](float w, float half) { return std::round((w + half) * ppu) / ppu - half; };
        float x0 = snap(minX, halfW), x1 = snap(maxX, halfW), y0 = snap(minY, halfH), y1 = snap(maxY, halfH);
        for (int k = 0; k < 4; ++k) {
            wx[k] = wx[k] == minX ? x0 : x1;
            wy[k] = wy[k] == minY ? y0 : y1;
        }
    }

    // Adds a quad given by its world corners (in order around it) and texture corners.
    void AddQuad(GLuint tex, const float* wx, const float* wy, const float* u, const float* v, const DrawItem& it, int item,
                 bool opaque, bool nearest = false) {
        float minX = std::min({wx[0], wx[1], wx[2], wx[3]}), maxX = std::max({wx[0], wx[1], wx[2], wx[3]});
        float minY = std::min({wy[0], wy[1], wy[2], wy[3]}), maxY = std::max({wy[0], wy[1], wy[2], wy[3]});
        if (maxX < -halfW || minX > halfW || maxY < -halfH || minY > halfH) return;   // off the view
        float a = std::clamp(it.color.a, 0.0f, 1.0f);
        bool blend = !(opaque && a >= 1.0f);
        uint8_t r = ToByte(it.color.r * a), g = ToByte(it.color.g * a), b = ToByte(it.color.b * a), al = ToByte(a);
        bool tinted = r != 255 || g != 255 || b != 255 || al != 255;
        BatchQuad q{tex, item, blend, tinted, nearest, {}};
        for (int k = 0; k < 4; ++k) q.v[k] = {wx[k], wy[k], u[k], v[k], r, g, b, al};
        quads.push_back(q);
        (blend ? stats.blendedPixels : stats.opaquePixels) += CoveredPixels(wx, wy);
        ++stats.quads;
        stats.nearestQuads += nearest;
    }

    void DrawSprite(const DrawItem& it, int item) {
        const SpriteAsset& sp = *it.sprite;
        if (sp.pixelsPerUnit <= 0 || sp.rw <= 0 || sp.rh <= 0) return;
        const TextureResidency::Slot* t = art.ForSprite(sp);
        if (!t) return;
        // The drawn part: the region less its fully transparent border. It is drawn without
        // blending when all of it is opaque.
        PixelRect region{sp.rx, sp.ry, sp.rx + sp.rw, sp.ry + sp.rh};
        PixelRect drawn = Intersect(region, sp.drawn.empty() ? t->trim : sp.drawn);
        if (drawn.empty()) return;
        PixelRect core = Intersect(drawn, sp.drawn.empty() ? t->core : sp.core);
        bool opaque = opaqueCores && !core.empty() && core.x0 == drawn.x0 && core.y0 == drawn.y0 && core.x1 == drawn.x1 &&
                      core.y1 == drawn.y1;

        // Texture pixels to world: local units about the pivot (a flip mirrors about it), then
        // scale, rotation and position.
        float w = sp.rw / sp.pixelsPerUnit, h = sp.rh / sp.pixelsPerUnit;
        float left = -sp.pivot.x * w, bottom = -sp.pivot.y * h;
        float rad = it.rotation * 3.14159265358979f / 180.0f;
        float c = std::cos(rad), s = std::sin(rad);
        const float xs[4] = {drawn.x0, drawn.x1, drawn.x1, drawn.x0}, ys[4] = {drawn.y0, drawn.y0, drawn.y1, drawn.y1};
        float wx[4], wy[4], u[4], v[4];
        for (int k = 0; k < 4; ++k) {
            float lx = left + (xs[k] - sp.rx) / sp.pixelsPerUnit, ly = bottom + h - (ys[k] - sp.ry) / sp.pixelsPerUnit;
            if (it.flipX) lx = -lx;
            if (it.flipY) ly = -ly;
            float px = lx * it.scale.x, py = ly * it.scale.y;
            wx[k] = it.position.x + px * c - py * s;
            wy[k] = it.position.y + px * s + py * c;
            u[k] = xs[k] / static_cast<float>(t->texW);
            v[k] = ys[k] / static_cast<float>(t->texH);
        }
        // Unrotated art whose texels are view pixels one to one, short of less than a texel over
        // its whole size (a road tile's 542 texels on 542.4 pixels), has its edges put on whole
        // pixels and is sampled nearest: the picture filtering would give there, and a software GL
        // (llvmpipe) then reads one texel a pixel instead of four: a sixth off a race frame at 1080x1920.
        float kx = std::fabs(it.scale.x) * ppu / sp.pixelsPerUnit, ky = std::fabs(it.scale.y) * ppu / sp.pixelsPerUnit;
        bool nearest = nearestWhereExact && warmer.nearestBuilt() && it.rotation == 0 &&
                       std::fabs(kx - 1) * (drawn.x1 - drawn.x0) < kNearestDrift && std::fabs(ky - 1) * (drawn.y1 - drawn.y0) < kNearestDrift;
        if (nearest) SnapEdgesToPixels(wx, wy);
        AddQuad(t->tex, wx, wy, u, v, it, item, opaque, nearest);
    }

    // The pixel height a text item's glyphs are baked at in this view; 0 when it draws nothing.
    int TextPixels(const DrawItem& it) const {
        float pxExact = it.text->size * std::fabs(it.scale.y) * ppu;
        if (!glyphs.fontLoaded() || pxExact < 0.5f) return 0;
        return std::clamp(static_cast<int>(std::lround(pxExact)), 1, GlyphCache::kMaxPx);
    }

    void DrawText(const DrawItem& it, int item) {
        int px = TextPixels(it);
        if (px == 0) return;
        const GlyphCache::Layout& layout = glyphs.LayOut(*it.text, px, frame);
        bool snap = it.rotation == 0 && it.scale.x > 0 && it.scale.y > 0;
        float rad = it.rotation * 3.14159265358979f / 180.0f;
        float c = std::cos(rad), s = std::sin(rad);
        for (const auto& g : layout.glyphs) {
            float lx[4] = {g.x0, g.x1, g.x1, g.x0}, ly[4] = {g.y0, g.y0, g.y1, g.y1};
            float wx[4], wy[4];
            for (int k = 0; k < 4; ++k) {
                float px0 = lx[k] * it.scale.x, py0 = ly[k] * it.scale.y;
                wx[k] = it.position.x + px0 * c - py0 * s;
                wy[k] = it.position.y + px0 * s + py0 * c;
            }
            if (snap) SnapToPixels(wx, wy);   // whole view pixels keep unrotated text crisp
            float u[4] = {g.u0, g.u1, g.u1, g.u0}, v[4] = {g.v1, g.v1, g.v0, g.v0};
            AddQuad(glyphs.Page(g.page), wx, wy, u, v, it, item, false);
        }
    }

    // World units to view pixels for this view.
    void SetView(const ViewRect& view, float halfHeight) {
        halfH = halfHeight;
        halfW = halfHeight * static_cast<float>(view.width) / static_cast<float>(view.height);
        ppu = static_cast<float>(view.height) / (2 * halfHeight);
    }

    // Draws this frame's quads in drawing order, batched while the texture, the program and the
    // blending stay the same.
    void Submit() {
        batcher.Build(quads, &verts, &batches);
        if (verts.empty()) return;
        gl.Upload(verts.data(), verts.size());
        int blendOn = -1;   // unknown until the first batch sets it
        for (const QuadBatch& b : batches) {
            gl.BindTexture(b.tex, b.nearest);
            gl.UseProgram(b.tinted || !warmer.plainBuilt() ? 0 : 1);
            if (static_cast<int>(b.blend) != blendOn) {
                blendOn = b.blend;
                if (blendOn) glEnable(GL_BLEND);
                else glDisable(GL_BLEND);
            }
            stats.drawCalls += gl.Draw(b.first, b.count);
        }
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

const GlRenderer::Stats& GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::SetOpaqueCores(bool on) { impl_->opaqueCores = on; }
void GlRenderer::SetNearestWhereExact(bool on) { impl_->nearestWhereExact = on; }

void GlRenderer::SetDecodeThreads(bool on) { impl_->art.SetDecodeThreads(on); }

void GlRenderer::PrefetchArt(const std::vector<TextureRef>& textures) { impl_->art.Prefetch(textures); }

void GlRenderer::PrepareArt(const SceneArt& art) {
    if (impl_->gl.ready()) impl_->Prepare(art);
}

bool GlRenderer::Init(const std::string& fontPath, std::string* error) {
    Impl& m = *impl_;
    if (!m.glyphs.LoadFont(fontPath, error)) return false;
    if (!m.gl.Init(error)) return false;
    // A window's pixels on desktop GL are BGRA; an offscreen target takes that layout too where
    // the GL has it, so it is drawn as a window is (a software GL's fast paths write only BGRA).
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m.targetFormat = extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") ? kBgraFormat : GL_RGBA;
    m.verts.reserve(4096);
    m.warmer.WarmUp();
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (error) *error = "setting up the renderer failed with GL error " + std::to_string(e);
        return false;
    }
    return true;
}

void GlRenderer::Render(const DrawList& list, int widthPx, int heightPx, float halfHeight) {
    RenderView(list, ViewRect{0, 0, widthPx, heightPx}, widthPx, heightPx, halfHeight);
}

void GlRenderer::RenderView(const DrawList& list, const ViewRect& view, int fbWidth, int fbHeight, float halfHeight) {
    Impl& m = *impl_;
    if (!m.gl.ready() || view.width <= 0 || view.height <= 0) return;
    m.stats.drawCalls = 0;
    m.stats.quads = m.stats.nearestQuads = 0;
    m.stats.blendedPixels = m.stats.opaquePixels = 0;
    if (list.art && !m.art.Prepared(*list.art)) m.Prepare(*list.art);
    else m.art.Sweep();
    if (list.upcoming && list.upcoming->version != m.upcomingSeen) {
        m.upcomingSeen = list.upcoming->version;
        m.art.DecodeAhead(list.upcoming->textures);
    }
    m.art.UploadDecoded();
    if (list.art) m.art.SetDrawnScene(list.art->scene);
    if (++m.frame % GlyphCache::kSweepFrames == 0) m.glyphs.Sweep(m.frame);

    int glY = fbHeight - (view.y + view.height);   // GL counts rows from the bottom
    bool bars = view.x != 0 || view.y != 0 || view.width != fbWidth || view.height != fbHeight;
    glDisable(GL_SCISSOR_TEST);
    GlPipeline::SetDrawState();
    if (bars) {
        glViewport(0, 0, fbWidth, fbHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.x, glY, view.width, view.height);
    }
    glViewport(view.x, glY, view.width, view.height);
    glClearColor(list.clear.r, list.clear.g, list.clear.b, list.clear.a);
    glClear(GL_COLOR_BUFFER_BIT);

    m.SetView(view, halfHeight);
    m.gl.Bind(1.0f / m.halfW, 1.0f / m.halfH);

    m.quads.clear();
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& it = list.items[i];
        if (it.sprite) m.DrawSprite(it, static_cast<int>(i));
        else if (it.text) m.DrawText(it, static_cast<int>(i));
    }
    m.Submit();
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::PrepareText(const DrawList& list, const ViewRect& view, float halfHeight) {
    Impl& m = *impl_;
    if (!m.gl.ready() || view.width <= 0 || view.height <= 0) return;
    m.SetView(view, halfHeight);
    for (const DrawItem& it : list.items) {
        int px = it.text ? m.TextPixels(it) : 0;
        if (px == 0) continue;
        m.glyphs.LayOut(*it.text, px, m.frame);
        // A text that shows a number shows others as the scene plays (a score, petrol, coins):
        // all ten digits are baked with it, so none is baked mid-scene.
        if (it.text->text.find_first_of("0123456789") != std::string::npos)
            for (char d = '0'; d <= '9'; ++d) m.glyphs.Bake(static_cast<uint32_t>(d), px);
    }
}

void GlRenderer::AfterPresent() {
    if (!impl_->gl.ready()) return;
    glFinish();   // as a shown swap does; one that shows nothing (SDL's offscreen driver) does not
    BuildNextPipeline();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::BuildNextPipeline() {
    if (impl_->gl.ready()) impl_->warmer.WarmNext();
}

bool GlRenderer::BindTarget(int width, int height, std::string* error) {
    Impl& m = *impl_;
    if (!m.gl.ready()) {
        if (error) *error = "the renderer is not set up";
        return false;
    }
    if (m.targetLimit == 0) {
        GLint maxTex = 0, maxRb = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
        m.targetLimit = std::min(maxTex, maxRb);
    }
    int limit = m.targetLimit;
    while (!m.warmer.done()) m.warmer.WarmNext();   // no first frame to keep short here
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        if (error) *error = "an offscreen image of " + std::to_string(width) + "x" + std::to_string(height) +
                            " pixels is beyond this GL's limit of " + std::to_string(limit);
        return false;
    }
    if (!m.fbo || m.fboW != width || m.fboH != height) {
        m.gl.DeleteTexture(m.fboTex);
        if (!m.fbo) glGenFramebuffers(1, &m.fbo);
        m.fboTex = m.gl.MakeTexture(width, height, nullptr, m.targetFormat);
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.fboTex, 0);
        m.fboW = width;
        m.fboH = height;
        m.fboStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    if (GLenum status = m.fboStatus; status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (error) *error = "an offscreen 8-bit colour target of " + std::to_string(width) + "x" + std::to_string(height) +
                            " pixels cannot be made (framebuffer status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

bool GlRenderer::RenderOffscreen(const DrawList& list, int width, int height, float halfHeight, std::string* error) {
    if (!BindTarget(width, height, error)) return false;
    Render(list, width, height, halfHeight);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool GlRenderer::RenderToImage(const DrawList& list, int width, int height, float halfHeight, std::vector<uint8_t>* rgba,
                               std::string* error) {
    if (!BindTarget(width, height, error)) return false;
    Render(list, width, height, halfHeight);
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    size_t row = static_cast<size_t>(width) * 4;
    rgba->resize(raw.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row, &(*rgba)[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;   // a screen is opaque
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (error) *error = "drawing the offscreen image failed with GL error " + std::to_string(e);
        return false;
    }
    return true;
}

}  // namespace platform
