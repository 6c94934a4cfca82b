#include "platform/backend/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/backend/gl/AtlasPacker.h"
#include "platform/backend/gl/FontFace.h"
#include "platform/core/Log.h"
#include "platform/net/ImageDecoder.h"
#include "platform/render/SpriteAsset.h"

namespace platform {

namespace {

constexpr int kMaxQuadsPerBatch = 8192;   // 32768 vertices: 16-bit indices suffice
constexpr int kAtlasItemMaxSide = 1024;   // bigger art gets a texture of its own
constexpr int kSpritePad = 2;             // edge pixels repeated around atlas art, so filtering never bleeds
constexpr int kGlyphPad = 1;              // transparent border around glyphs
constexpr int kMaxGlyphPx = 512;          // larger text is drawn scaled up from this bake
constexpr long kSweepEveryFrames = 120;   // how often textures whose owners are gone are freed

const char* kVertexShader = R"(#version 100
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScale;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_Position = vec4(aPos * uScale, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Texels and colours are premultiplied by alpha; the blend is ONE, ONE_MINUS_SRC_ALPHA.
const char* kFragmentShader = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUv) * vColor;
}
)";

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

void Premultiply(std::vector<uint8_t>& rgba) {
    uint8_t* p = rgba.data();
    for (uint8_t* end = p + rgba.size() / 4 * 4; p != end; p += 4) {
        unsigned a = p[3];
        if (a == 255) continue;
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}

// Copies a w x h image into a (w + 2 pad) x (h + 2 pad) one whose border repeats the edge pixels.
std::vector<uint8_t> Extrude(const std::vector<uint8_t>& src, int w, int h, int pad) {
    size_t W = static_cast<size_t>(w + 2 * pad), row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> out(W * static_cast<size_t>(h + 2 * pad) * 4);
    for (int y = 0; y < h + 2 * pad; ++y) {
        const uint8_t* s = src.data() + static_cast<size_t>(std::clamp(y - pad, 0, h - 1)) * row;
        uint8_t* d = out.data() + static_cast<size_t>(y) * W * 4;
        for (int k = 0; k < pad; ++k) {
            std::memcpy(d + static_cast<size_t>(k) * 4, s, 4);
            std::memcpy(d + (static_cast<size_t>(pad + w + k)) * 4, s + row - 4, 4);
        }
        std::memcpy(d + static_cast<size_t>(pad) * 4, s, row);
    }
    return out;
}

GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("the sprite shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint MakeTexture(int w, int h, const void* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Clamp and no mipmaps: what WebGL 1 allows for any texture size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return t;
}

}  // namespace

struct GlRenderer::Impl {
    // Where one texture's pixels are on the GPU: a texture of its own, or a spot on an atlas page.
    struct TexSlot {
        std::weak_ptr<Texture> owner;
        GLuint own = 0;
        int page = -1;
        int x = 0, y = 0;            // the image's top-left inside its GL texture
        int texW = 1, texH = 1;      // size of that GL texture (for texture coordinates)
        uint32_t version = 0;
        bool failed = false;
        bool opaque = false;         // every pixel is opaque: drawn without blending
        int trimX0 = 0, trimY0 = 0, trimX1 = 0, trimY1 = 0;   // the part that is not fully transparent
    };
    struct GlyphSlot {
        int page = -1, x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0;
    };

    GLuint program = 0, vbo = 0, ibo = 0;
    GLint aPos = -1, aUv = -1, aColor = -1, uScale = -1, uTex = -1;
    int pageSize = 2048;
    AtlasPacker packer{2048};
    std::vector<GLuint> pages;
    std::unordered_map<const Texture*, TexSlot> textures;
    std::unordered_map<uint64_t, GlyphSlot> glyphs;
    FontFace font;
    std::vector<Vertex> verts;
    GLuint batchTex = 0;
    bool batchBlend = true;
    Stats stats;
    GLuint fbo = 0, fboTex = 0;
    int fboW = 0, fboH = 0;
    long frame = 0;

    // This frame's view: world units to view pixels.
    float halfW = 1, halfH = 1, ppu = 1;

    ~Impl() {
        for (auto& [k, t] : textures)
            if (t.own) glDeleteTextures(1, &t.own);
        if (!pages.empty()) glDeleteTextures(static_cast<GLsizei>(pages.size()), pages.data());
        if (fboTex) glDeleteTextures(1, &fboTex);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        if (program) glDeleteProgram(program);
    }

    GLuint Page(int index) {
        while (static_cast<int>(pages.size()) <= index) {
            pages.push_back(MakeTexture(pageSize, pageSize, nullptr));
            stats.atlasPages = static_cast<int>(pages.size());
        }
        return pages[static_cast<size_t>(index)];
    }

    // Puts premultiplied pixels (already padded) on an atlas page; false when they do not fit.
    bool PlaceOnPage(const std::vector<uint8_t>& rgba, int w, int h, int pad, int* page, int* x, int* y) {
        auto spot = packer.Place(w, h);
        if (spot.page < 0) return false;
        glBindTexture(GL_TEXTURE_2D, Page(spot.page));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, spot.x, spot.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        *page = spot.page;
        *x = spot.x + pad;
        *y = spot.y + pad;
        return true;
    }

    void LoadFileTexture(const Texture& tex, TexSlot& slot) {
        std::ifstream in(tex.path, std::ios::binary);
        std::vector<uint8_t> bytes;
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        DecodedImage img;
        std::string err;
        if (bytes.empty() || !DecodeImage(bytes, &img, &err)) {
            Log::Error("cannot draw the art " + tex.path + ": " + (bytes.empty() ? std::string("the file cannot be read") : err));
            slot.failed = true;
            return;
        }
        Premultiply(img.rgba);
        MeasureAlpha(img, slot);
        if (img.width <= kAtlasItemMaxSide && img.height <= kAtlasItemMaxSide) {
            auto padded = Extrude(img.rgba, img.width, img.height, kSpritePad);
            if (PlaceOnPage(padded, img.width + 2 * kSpritePad, img.height + 2 * kSpritePad, kSpritePad, &slot.page, &slot.x, &slot.y)) {
                slot.texW = slot.texH = pageSize;
                return;
            }
        }
        slot.own = MakeTexture(img.width, img.height, img.rgba.data());
        slot.texW = img.width;
        slot.texH = img.height;
        ++stats.ownTextures;
    }

    // Fully transparent borders are left out of the quads (a software rasterizer pays for every
    // pixel it blends), and fully opaque art is drawn without blending.
    static void MeasureAlpha(const DecodedImage& img, TexSlot& slot) {
        int x0 = img.width, y0 = img.height, x1 = 0, y1 = 0;
        bool opaque = true;
        const uint8_t* alpha = img.rgba.data() + 3;
        for (int y = 0; y < img.height; ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < img.width; ++x, alpha += 4) {
                if (*alpha == 0) {
                    opaque = false;
                    continue;
                }
                if (*alpha != 255) opaque = false;
                if (first < 0) first = x;
                last = x;
            }
            if (first < 0) continue;
            x0 = std::min(x0, first);
            x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
        if (x1 <= x0) {
            x0 = y0 = x1 = y1 = 0;
        } else {
            // One texel more on each side keeps the filtered fade at the edge.
            x0 = std::max(0, x0 - 1);
            y0 = std::max(0, y0 - 1);
            x1 = std::min(img.width, x1 + 1);
            y1 = std::min(img.height, y1 + 1);
        }
        slot.opaque = opaque;
        slot.trimX0 = x0;
        slot.trimY0 = y0;
        slot.trimX1 = x1;
        slot.trimY1 = y1;
    }

    void UploadRuntimeTexture(const Texture& tex, TexSlot& slot) {
        size_t need = static_cast<size_t>(std::max(tex.width, 0)) * static_cast<size_t>(std::max(tex.height, 0)) * 4;
        slot.version = tex.version;
        if (tex.width <= 0 || tex.height <= 0 || tex.rgba.size() != need) {
            Log::Error("cannot draw a runtime texture: it holds " + std::to_string(tex.rgba.size()) + " bytes, not " +
                       std::to_string(tex.width) + " x " + std::to_string(tex.height) + " x 4");
            slot.failed = true;
            return;
        }
        slot.failed = false;
        slot.opaque = false;
        slot.trimX0 = slot.trimY0 = 0;
        slot.trimX1 = tex.width;
        slot.trimY1 = tex.height;
        std::vector<uint8_t> pixels = tex.rgba;
        Premultiply(pixels);
        if (slot.own && slot.texW == tex.width && slot.texH == tex.height) {
            glBindTexture(GL_TEXTURE_2D, slot.own);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width, tex.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            return;
        }
        if (slot.own) {
            glDeleteTextures(1, &slot.own);
            --stats.ownTextures;
        }
        slot.own = MakeTexture(tex.width, tex.height, pixels.data());
        slot.texW = tex.width;
        slot.texH = tex.height;
        ++stats.ownTextures;
    }

    // The GPU slot of a sprite's texture, uploading it on first use; nullptr when it cannot be drawn.
    const TexSlot* Slot(const SpriteAsset& sprite) {
        const TextureRef& ref = sprite.texture;
        if (!ref) return nullptr;
        auto it = textures.find(ref.get());
        if (it != textures.end() && it->second.owner.lock() != ref) {
            // The address was reused by a new texture: forget the old one.
            if (it->second.own) {
                glDeleteTextures(1, &it->second.own);
                --stats.ownTextures;
            }
            textures.erase(it);
            it = textures.end();
        }
        if (it == textures.end()) {
            TexSlot slot;
            slot.owner = ref;
            it = textures.emplace(ref.get(), slot).first;
            if (ref->rgba.empty()) {
                if (ref->path.empty()) it->second.failed = true;
                else LoadFileTexture(*ref, it->second);
                it->second.version = ref->version;
            } else {
                UploadRuntimeTexture(*ref, it->second);
            }
        } else if (!ref->rgba.empty() && it->second.version != ref->version) {
            UploadRuntimeTexture(*ref, it->second);
        }
        return it->second.failed ? nullptr : &it->second;
    }

    const GlyphSlot& Glyph(uint32_t cp, int px) {
        uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        GlyphSlot g;
        FontFace::Bitmap b = font.Bake(cp, px);
        if (b.width > 0) {
            int W = b.width + 2 * kGlyphPad, H = b.height + 2 * kGlyphPad;
            std::vector<uint8_t> rgba(static_cast<size_t>(W) * static_cast<size_t>(H) * 4, 0);
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    uint8_t c = b.coverage[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)];
                    uint8_t* d = &rgba[(static_cast<size_t>(y + kGlyphPad) * static_cast<size_t>(W) + static_cast<size_t>(x + kGlyphPad)) * 4];
                    d[0] = d[1] = d[2] = d[3] = c;   // premultiplied white
                }
            if (PlaceOnPage(rgba, W, H, kGlyphPad, &g.page, &g.x, &g.y)) {
                g.w = b.width;
                g.h = b.height;
                g.xoff = b.xoff;
                g.yoff = b.yoff;
            }
        }
        return glyphs.emplace(key, g).first->second;
    }

    void Flush() {
        if (verts.empty()) return;
        glBindTexture(GL_TEXTURE_2D, batchTex);
        if (batchBlend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(verts.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
        verts.clear();
    }

    // Adds one quad: corners in local units (bottom-left, bottom-right, top-right, top-left order
    // of x0..x1, y0..y1), texture corners, then the item's scale, rotation and position.
    void Quad(GLuint tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const DrawItem& it,
              bool snap, bool opaque = false) {
        float rad = it.rotation * 3.14159265358979f / 180.0f;
        float c = std::cos(rad), s = std::sin(rad);
        float lx[4] = {x0, x1, x1, x0}, ly[4] = {y0, y0, y1, y1};
        float uu[4] = {u0, u1, u1, u0}, vv[4] = {v1, v1, v0, v0};
        float wx[4], wy[4];
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (int k = 0; k < 4; ++k) {
            float px = lx[k] * it.scale.x, py = ly[k] * it.scale.y;
            wx[k] = it.position.x + px * c - py * s;
            wy[k] = it.position.y + px * s + py * c;
            minX = std::min(minX, wx[k]);
            maxX = std::max(maxX, wx[k]);
            minY = std::min(minY, wy[k]);
            maxY = std::max(maxY, wy[k]);
        }
        if (maxX < -halfW || minX > halfW || maxY < -halfH || minY > halfH) return;   // off the view
        if (snap) {
            // Whole view pixels for unrotated glyphs keep text crisp.
            float dx = std::round((minX + halfW) * ppu) / ppu - halfW - minX;
            float dy = std::round((maxY + halfH) * ppu) / ppu - halfH - maxY;
            for (int k = 0; k < 4; ++k) {
                wx[k] += dx;
                wy[k] += dy;
            }
        }
        float a = std::clamp(it.color.a, 0.0f, 1.0f);
        bool blend = !(opaque && a >= 1.0f);
        if (tex != batchTex || blend != batchBlend || verts.size() >= static_cast<size_t>(kMaxQuadsPerBatch) * 4) {
            Flush();
            batchTex = tex;
            batchBlend = blend;
        }
        uint8_t r = ToByte(it.color.r * a), g = ToByte(it.color.g * a), b = ToByte(it.color.b * a), al = ToByte(a);
        for (int k = 0; k < 4; ++k) verts.push_back({wx[k], wy[k], uu[k], vv[k], r, g, b, al});
        ++stats.quads;
    }

    void DrawSprite(const DrawItem& it) {
        const SpriteAsset& sp = *it.sprite;
        const TexSlot* t = Slot(sp);
        if (!t || sp.pixelsPerUnit <= 0 || sp.rw <= 0 || sp.rh <= 0) return;
        GLuint tex = t->own ? t->own : pages[static_cast<size_t>(t->page)];
        // The drawn part of the region: the region less the texture's fully transparent border.
        float rx0 = std::max(sp.rx, static_cast<float>(t->trimX0)), rx1 = std::min(sp.rx + sp.rw, static_cast<float>(t->trimX1));
        float ry0 = std::max(sp.ry, static_cast<float>(t->trimY0)), ry1 = std::min(sp.ry + sp.rh, static_cast<float>(t->trimY1));
        if (rx1 <= rx0 || ry1 <= ry0) return;
        float w = sp.rw / sp.pixelsPerUnit, h = sp.rh / sp.pixelsPerUnit;
        float left = -sp.pivot.x * w, bottom = -sp.pivot.y * h;   // the full region's corner
        float x0 = left + (rx0 - sp.rx) / sp.pixelsPerUnit, x1 = left + (rx1 - sp.rx) / sp.pixelsPerUnit;
        float y1 = bottom + h - (ry0 - sp.ry) / sp.pixelsPerUnit, y0 = bottom + h - (ry1 - sp.ry) / sp.pixelsPerUnit;
        float u0 = (static_cast<float>(t->x) + rx0) / static_cast<float>(t->texW);
        float u1 = (static_cast<float>(t->x) + rx1) / static_cast<float>(t->texW);
        float v0 = (static_cast<float>(t->y) + ry0) / static_cast<float>(t->texH);   // top
        float v1 = (static_cast<float>(t->y) + ry1) / static_cast<float>(t->texH);
        // A flip mirrors the sprite about its pivot.
        if (it.flipX) {
            float nx0 = -x1, nx1 = -x0;
            x0 = nx0;
            x1 = nx1;
            std::swap(u0, u1);
        }
        if (it.flipY) {
            float ny0 = -y1, ny1 = -y0;
            y0 = ny0;
            y1 = ny1;
            std::swap(v0, v1);
        }
        Quad(tex, x0, y0, x1, y1, u0, v0, u1, v1, it, false, t->opaque);
    }

    void DrawText(const DrawItem& it) {
        const TextPart& tp = *it.text;
        float sy = std::fabs(it.scale.y);
        float pxExact = tp.size * sy * ppu;
        if (!font.loaded() || pxExact < 0.5f) return;
        int px = std::clamp(static_cast<int>(std::lround(pxExact)), 1, kMaxGlyphPx);
        FontFace::Layout layout = font.LayoutText(tp.text, px, tp.align);
        float unit = tp.size / static_cast<float>(px);   // local world units per baked pixel
        float left = tp.align == TextAlign::Left ? 0 : tp.align == TextAlign::Center ? -layout.width * 0.5f : -layout.width;
        float top = layout.height * 0.5f;
        bool snap = it.rotation == 0 && it.scale.x > 0 && it.scale.y > 0;
        for (const auto& pg : layout.glyphs) {
            const GlyphSlot& g = Glyph(pg.codepoint, px);
            if (g.w <= 0) continue;
            float gx = left + std::round(pg.x) + static_cast<float>(g.xoff);
            float gy = pg.y + static_cast<float>(g.yoff);   // down from the block's top
            float x0 = gx * unit, x1 = (gx + static_cast<float>(g.w)) * unit;
            float y1 = (top - gy) * unit, y0 = (top - gy - static_cast<float>(g.h)) * unit;
            float fs = static_cast<float>(pageSize);
            Quad(pages[static_cast<size_t>(g.page)], x0, y0, x1, y1, static_cast<float>(g.x) / fs, static_cast<float>(g.y) / fs,
                 static_cast<float>(g.x + g.w) / fs, static_cast<float>(g.y + g.h) / fs, it, snap);
        }
    }

    void Sweep() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                if (it->second.own) {
                    glDeleteTextures(1, &it->second.own);
                    --stats.ownTextures;
                }
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

const GlRenderer::Stats& GlRenderer::stats() const { return impl_->stats; }

bool GlRenderer::Init(const std::string& fontPath, std::string* error) {
    Impl& m = *impl_;
    if (!m.font.Load(fontPath, error)) return false;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    m.program = glCreateProgram();
    glAttachShader(m.program, vs);
    glAttachShader(m.program, fs);
    glLinkProgram(m.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(m.program, sizeof log, nullptr, log);
        if (error) *error = std::string("the sprite shader does not link: ") + log;
        return false;
    }
    m.aPos = glGetAttribLocation(m.program, "aPos");
    m.aUv = glGetAttribLocation(m.program, "aUv");
    m.aColor = glGetAttribLocation(m.program, "aColor");
    m.uScale = glGetUniformLocation(m.program, "uScale");
    m.uTex = glGetUniformLocation(m.program, "uTex");

    GLint maxTex = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    m.pageSize = std::min(2048, std::max(256, static_cast<int>(maxTex)));
    m.packer = AtlasPacker(m.pageSize);

    std::vector<uint16_t> idx(static_cast<size_t>(kMaxQuadsPerBatch) * 6);
    for (int q = 0; q < kMaxQuadsPerBatch; ++q) {
        auto b = static_cast<uint16_t>(q * 4);
        uint16_t* p = &idx[static_cast<size_t>(q) * 6];
        p[0] = b; p[1] = static_cast<uint16_t>(b + 1); p[2] = static_cast<uint16_t>(b + 2);
        p[3] = b; p[4] = static_cast<uint16_t>(b + 2); p[5] = static_cast<uint16_t>(b + 3);
    }
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
    m.verts.reserve(4096);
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
    if (!m.program || view.width <= 0 || view.height <= 0) return;
    m.stats.drawCalls = 0;
    m.stats.quads = 0;
    if (++m.frame % kSweepEveryFrames == 0) m.Sweep();

    int glY = fbHeight - (view.y + view.height);   // GL counts rows from the bottom
    bool bars = view.x != 0 || view.y != 0 || view.width != fbWidth || view.height != fbHeight;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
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

    m.halfH = halfHeight;
    m.halfW = halfHeight * static_cast<float>(view.width) / static_cast<float>(view.height);
    m.ppu = static_cast<float>(view.height) / (2 * halfHeight);

    glUseProgram(m.program);
    glUniform2f(m.uScale, 1.0f / m.halfW, 1.0f / m.halfH);
    glUniform1i(m.uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glEnableVertexAttribArray(static_cast<GLuint>(m.aPos));
    glEnableVertexAttribArray(static_cast<GLuint>(m.aUv));
    glEnableVertexAttribArray(static_cast<GLuint>(m.aColor));
    glVertexAttribPointer(static_cast<GLuint>(m.aPos), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(static_cast<GLuint>(m.aUv), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(static_cast<GLuint>(m.aColor), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));

    m.batchTex = 0;
    m.batchBlend = true;
    m.verts.clear();
    for (const DrawItem& it : list.items) {
        if (it.sprite) m.DrawSprite(it);
        else if (it.text) m.DrawText(it);
    }
    m.Flush();
    glDisable(GL_SCISSOR_TEST);
}

bool GlRenderer::BindTarget(int width, int height, std::string* error) {
    Impl& m = *impl_;
    if (!m.program) {
        if (error) *error = "the renderer is not set up";
        return false;
    }
    GLint maxTex = 0, maxRb = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
    int limit = std::min(maxTex, maxRb);
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        if (error) *error = "an offscreen image of " + std::to_string(width) + "x" + std::to_string(height) +
                            " pixels is beyond this GL's limit of " + std::to_string(limit);
        return false;
    }
    if (!m.fbo || m.fboW != width || m.fboH != height) {
        if (m.fboTex) glDeleteTextures(1, &m.fboTex);
        if (!m.fbo) glGenFramebuffers(1, &m.fbo);
        m.fboTex = MakeTexture(width, height, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.fboTex, 0);
        m.fboW = width;
        m.fboH = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (error) *error = "an offscreen RGBA8 target of " + std::to_string(width) + "x" + std::to_string(height) +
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
