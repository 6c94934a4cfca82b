#include "platform/backend/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <future>
#include <iterator>
#include <unordered_map>

#include "platform/backend/gl/AtlasPacker.h"
#include "platform/backend/gl/FontFace.h"
#include "platform/backend/gl/PngDecode.h"
#include "platform/core/Log.h"
#include "platform/render/AssetCatalog.h"
#include "platform/render/SpriteAsset.h"

namespace platform {

namespace {

constexpr int kMaxQuadsPerBatch = 8192;   // 32768 vertices: 16-bit indices suffice
constexpr int kGlyphPage = 1024;          // glyph pages: a few hundred glyphs each
constexpr int kGlyphPad = 1;              // transparent border around glyphs
constexpr int kMaxGlyphPx = 512;          // larger text is drawn scaled up from this bake
constexpr long kTextSweepFrames = 120;    // texts not drawn for this long forget their layout
constexpr GLenum kBgraFormat = 0x80E1;     // GL_BGRA_EXT (GL_EXT_texture_format_BGRA8888)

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

// What both fragment shaders begin with.
#define RB_FRAGMENT_SHADER_START \
    "#version 100\n"            \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
    "precision highp float;\n"  \
    "#else\n"                   \
    "precision mediump float;\n" \
    "#endif\n"                  \
    "uniform sampler2D uTex;\n" \
    "varying vec2 vUv;\n"

// Texels and colours are premultiplied by alpha; the blend is ONE, ONE_MINUS_SRC_ALPHA.
const char* kTintedFragmentShader = RB_FRAGMENT_SHADER_START R"(varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUv) * vColor;
}
)";

// Untinted quads (most of them) take the texel as it is: a software GL then keeps it in bytes
// and skips a colour per pixel, about a tenth of the frame there. The picture is the same.
const char* kPlainFragmentShader = RB_FRAGMENT_SHADER_START R"(void main() {
    gl_FragColor = texture2D(uTex, vUv);
}
)";
#undef RB_FRAGMENT_SHADER_START

// Both programs read the vertices the same way.
constexpr GLuint kPos = 0, kUv = 1, kColor = 2;

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

void Premultiply(uint8_t* p, size_t bytes) {
    for (uint8_t* end = p + bytes / 4 * 4; p != end; p += 4) {
        unsigned a = p[3];
        if (a == 255) continue;
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// True when the shader or program's status is good; else the driver's log after `what` in *error.
template <typename GetIv, typename GetLog>
bool StatusOk(GLuint object, GLenum status, GetIv getIv, GetLog getLog, const char* what, std::string* error) {
    GLint ok = 0;
    getIv(object, status, &ok);
    if (ok) return true;
    char log[1024] = {};
    getLog(object, sizeof log, nullptr, log);
    if (error) *error = std::string(what) + log;
    return false;
}

GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    if (!StatusOk(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "the sprite shader does not compile: ", error)) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The program of the two shaders, its attributes at kPos, kUv and kColor; 0 and a message on failure.
GLuint Link(const char* vertex, const char* fragment, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glBindAttribLocation(p, kPos, "aPos");
    glBindAttribLocation(p, kUv, "aUv");
    glBindAttribLocation(p, kColor, "aColor");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!StatusOk(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "the sprite shader does not link: ", error)) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A linear-filtered, clamped texture of RGBA8 texels (LUMINANCE_ALPHA8 for glyphs, BGRA8 for
// offscreen targets).
GLuint MakeTexture(int w, int h, const void* pixels, GLenum format = GL_RGBA) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Clamp and no mipmaps: what WebGL 1 allows for any texture size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    return t;
}

// A file's pixels, premultiplied, with its visible and opaque parts; what failed otherwise.
struct Decoded {
    int width = 0, height = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> pixels{nullptr, std::free};
    std::string error;
    PixelRect trim, core;   // see MeasureAlpha
};

// Art the baker did not measure (a loose file) needs its visible part, and all of it as the
// opaque core when every pixel is opaque; measured where it is decoded, off the drawing thread.
void MeasureAlpha(Decoded& img) {
    int x0 = img.width, y0 = img.height, x1 = 0, y1 = 0;
    bool opaque = true;
    const uint8_t* alpha = img.pixels.get() + 3;
    for (int y = 0; y < img.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < img.width; ++x, alpha += 4) {
            if (*alpha != 255) opaque = false;
            if (*alpha == 0) continue;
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
        img.trim = {};
    } else {
        // One texel more on each side keeps the filtered fade at the edge.
        img.trim = {static_cast<float>(std::max(0, x0 - 1)), static_cast<float>(std::max(0, y0 - 1)),
                    static_cast<float>(std::min(img.width, x1 + 1)), static_cast<float>(std::min(img.height, y1 + 1))};
    }
    img.core = opaque ? img.trim : PixelRect{};
}

Decoded DecodeFile(const std::string& path) {
    Decoded d;
    PngPixels img;
    if (!DecodePngFile(path, &img, &d.error)) return d;
    d.width = img.width;
    d.height = img.height;
    d.pixels = std::move(img.rgba);
    Premultiply(d.pixels.get(), static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4);
    MeasureAlpha(d);
    return d;
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
constexpr size_t kDecodeAhead = 3;   // pages decoded ahead of the window

// Starts decoding a file on another thread where there are threads; at once where there are none.
std::future<Decoded> DecodeLater(const std::string& path) {
    if (kThreads) return std::async(std::launch::async, DecodeFile, path);
    std::promise<Decoded> done;
    done.set_value(DecodeFile(path));
    return done.get_future();
}

// Decodes the files one at a time, largest first, and hands each to `use` (which uploads it) as
// soon as it is decoded. A page's pixels and its texture are both in memory while it uploads;
// with the largest first and nothing else in flight, loading needs no more than the scene's
// pages and the largest page once more.
template <class Use>
void DecodeFiles(const std::vector<std::string>& paths, Use use) {
    std::vector<std::pair<uint64_t, size_t>> order;   // pixels, index
    for (size_t i = 0; i < paths.size(); ++i) {
        int w = 0, h = 0;
        order.push_back({ReadPngSize(paths[i], &w, &h) ? static_cast<uint64_t>(w) * static_cast<uint64_t>(h) : 0, i});
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [pixels, i] : order) use(i, DecodeFile(paths[i]));
}

}  // namespace

struct GlRenderer::Impl {
    // One texture on the GPU: an atlas page, a loose art file or runtime pixels.
    struct TexSlot {
        std::weak_ptr<Texture> owner;
        GLuint tex = 0;
        int texW = 1, texH = 1;
        uint32_t version = 0;
        bool failed = false;
        PixelRect trim, core;   // for art the baker did not measure: the visible and the opaque part
        size_t bytes = 0;
        bool listed = false;            // in the scene's art: freed when the art no longer lists it
        std::future<Decoded> decoding;  // listed after the scene's first frame: decoded in the background
        Decoded arrived;                // decoded in the background, on its way to the GPU a few rows a frame
        int rowsUp = 0;                 // rows of `arrived` uploaded so far
    };
    struct GlyphSlot {
        int page = -1, x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0;
    };
    // A text's glyph quads in the node's local units, kept until the text changes.
    struct TextLayout {
        std::string text;
        int px = 0;
        TextAlign align = TextAlign::Left;
        float size = 0;
        struct Glyph {
            int page;
            float x0, y0, x1, y1, u0, v0, u1, v1;
        };
        std::vector<Glyph> glyphs;
        long lastFrame = 0;
    };
    // A quad of this frame: its texture, the item it belongs to and whether it blends.
    struct Quad {
        GLuint tex;
        int item;
        bool blend, tinted, nearest;
        Vertex v[4];
    };

    // [0] multiplies by the vertex colour, [1] draws texels as they are.
    GLuint programs[2] = {0, 0};
    GLint uScale[2] = {-1, -1}, uTex[2] = {-1, -1};
    GLuint program = 0, vbo = 0, ibo = 0;   // program: programs[0], set once both link
    std::unordered_map<const Texture*, TexSlot> textures;
    // Art being decoded ahead of the PrepareArt that takes it.
    struct Prefetch {
        TextureRef ref;
        std::future<Decoded> pixels;
    };
    std::vector<Prefetch> prefetched;
    AtlasPacker glyphPacker{kGlyphPage};
    std::vector<GLuint> glyphPages;
    std::unordered_map<uint64_t, GlyphSlot> glyphs;
    std::unordered_map<const TextPart*, TextLayout> texts;
    FontFace font;
    std::vector<Quad> quads;
    std::vector<Vertex> verts;
    // The blended quads of one item on one texture, with their bounds.
    struct Run {
        size_t first, count;   // in quads
        float x0, y0, x1, y1;
    };
    std::vector<Run> runs;
    Stats stats;
    GLuint blank = 0;   // 4x4 of nothing, kept from the warm-up: see LetGoOfFreed
    GLuint fbo = 0, fboTex = 0;
    int fboW = 0, fboH = 0;
    long frame = 0;
    uint64_t artVersion = 0;
    bool artSeen = false;
    uint64_t drawnScene = 0;    // the scene of the art of the last frame drawn

    // This frame's view: world units to view pixels.
    float halfW = 1, halfH = 1, ppu = 1;
    bool opaqueCores = true;
    bool nearestWhereExact = true;
    GLenum targetFormat = GL_RGBA;   // of offscreen targets

    ~Impl() {
        for (auto& [k, t] : textures)
            if (t.tex) glDeleteTextures(1, &t.tex);
        if (!glyphPages.empty()) glDeleteTextures(static_cast<GLsizei>(glyphPages.size()), glyphPages.data());
        if (fboTex) glDeleteTextures(1, &fboTex);
        if (blank) glDeleteTextures(1, &blank);
        for (GLuint t : {specks[0], specks[2]})
            if (t) glDeleteTextures(1, &t);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        for (GLuint p : programs)
            if (p) glDeleteProgram(p);
    }

    void Free(TexSlot& slot) {
        if (!slot.tex) return;
        glDeleteTextures(1, &slot.tex);
        slot.tex = 0;
        stats.textureBytes -= slot.bytes;
        slot.bytes = 0;
        --stats.ownTextures;
    }

    // A texture of that size for the slot, with these pixels or (null) none yet.
    void Upload(TexSlot& slot, int w, int h, const uint8_t* pixels) {
        slot.tex = MakeTexture(w, h, pixels);
        slot.texW = w;
        slot.texH = h;
        slot.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        stats.textureBytes += slot.bytes;
        if (pixels) stats.uploadedBytes += slot.bytes;
        stats.peakTextureBytes = std::max(stats.peakTextureBytes, stats.textureBytes);
        ++stats.ownTextures;
    }

    void UploadFile(const Texture& tex, TexSlot& slot, const Decoded& img) {
        if (!img.error.empty()) {
            Log::Error("cannot draw the art " + tex.path + ": " + img.error);
            slot.failed = true;
            return;
        }
        slot.trim = img.trim;
        slot.core = img.core;
        Upload(slot, img.width, img.height, img.pixels.get());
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
        slot.trim = {0, 0, static_cast<float>(tex.width), static_cast<float>(tex.height)};
        slot.core = {};
        std::vector<uint8_t> pixels = tex.rgba;
        Premultiply(pixels.data(), pixels.size());
        if (slot.tex && slot.texW == tex.width && slot.texH == tex.height) {
            glBindTexture(GL_TEXTURE_2D, slot.tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width, tex.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            stats.uploadedBytes += pixels.size();
            return;
        }
        Free(slot);
        Upload(slot, tex.width, tex.height, pixels.data());
    }

    // The slot of a texture, made when new; stale entries (the address reused) are forgotten.
    TexSlot* Find(const TextureRef& ref, bool* isNew) {
        auto it = textures.find(ref.get());
        if (it != textures.end() && it->second.owner.lock() != ref) {
            Free(it->second);
            textures.erase(it);
            it = textures.end();
        }
        *isNew = it == textures.end();
        if (*isNew) {
            TexSlot slot;
            slot.owner = ref;
            it = textures.emplace(ref.get(), std::move(slot)).first;
        }
        return &it->second;
    }

    // The GPU slot of a sprite's texture; art not prepared with its scene is loaded now, art still
    // decoding in the background is waited for.
    const TexSlot* Slot(const SpriteAsset& sprite) {
        const TextureRef& ref = sprite.texture;
        if (!ref) return nullptr;
        bool isNew = false;
        TexSlot* slot = Find(ref, &isNew);
        if (isNew) {
            slot->version = ref->version;
            if (!ref->rgba.empty()) {
                UploadRuntimeTexture(*ref, *slot);
            } else if (ref->path.empty()) {
                slot->failed = true;
            } else {
                ++stats.firstDrawDecodes;
                if (artSeen) Log::Warning("art drawn before it was prepared, decoded in the frame: " + ref->path);
                UploadFile(*ref, *slot, DecodeFile(ref->path));
            }
        } else if (slot->decoding.valid() || slot->arrived.pixels) {
            ++stats.artWaits;
            if (slot->decoding.valid()) slot->arrived = slot->decoding.get();
            UploadRows(*ref, *slot, SIZE_MAX);
            stats.artUploading = std::max(0, stats.artUploading - 1);   // counted by this frame's UploadDecoded
        } else if (!ref->rgba.empty() && slot->version != ref->version) {
            UploadRuntimeTexture(*ref, *slot);
        }
        return slot->failed || !slot->tex ? nullptr : slot;
    }

    // Frees what the art no longer lists and loads what it newly lists: before the scene's first
    // frame at once (a few files at a time on threads), after it in the background.
    void Prepare(const SceneArt& art) {
        auto start = std::chrono::steady_clock::now();
        artVersion = art.version;
        artSeen = true;
        bool freed = Sweep();
        for (auto it = textures.begin(); it != textures.end();) {
            const Texture* t = it->first;
            bool still = std::any_of(art.textures.begin(), art.textures.end(), [&](const TextureRef& r) { return r.get() == t; });
            if (it->second.listed && !still) {
                freed = freed || it->second.tex;
                Free(it->second);
                it = textures.erase(it);   // waits for a decode still running
            } else {
                ++it;
            }
        }
        if (freed) LetGoOfFreed();
        const bool background = art.scene == drawnScene;
        std::vector<TexSlot*> todo;
        std::vector<const Texture*> files;
        std::vector<std::string> paths;
        for (const TextureRef& ref : art.textures) {
            if (!ref || ref->path.empty()) continue;
            bool isNew = false;
            TexSlot* slot = Find(ref, &isNew);
            slot->listed = true;
            if (!isNew) continue;
            slot->version = ref->version;
            auto ahead = std::find_if(prefetched.begin(), prefetched.end(), [&](const Prefetch& p) { return p.ref == ref; });
            if (ahead != prefetched.end()) {
                UploadFile(*ref, *slot, ahead->pixels.get());
                continue;
            }
            if (background) {
                slot->decoding = DecodeLater(ref->path);
                continue;
            }
            todo.push_back(slot);
            files.push_back(ref.get());
            paths.push_back(ref->path);
        }
        prefetched.clear();
        DecodeFiles(paths, [&](size_t i, const Decoded& img) { UploadFile(*files[i], *todo[i], img); });
        if (!background) stats.lastPrepareMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // Takes what finished decoding in the background to the GPU, at most kUploadBytesPerFrame a
    // frame: a road page (2.3 MB) uploaded whole cost its frame's render call milliseconds.
    void UploadDecoded() {
        size_t budget = kUploadBytesPerFrame;
        stats.artUploading = 0;
        for (auto& [t, slot] : textures) {
            if (slot.decoding.valid() && slot.decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                slot.arrived = slot.decoding.get();
            if (slot.arrived.pixels || !slot.arrived.error.empty()) budget -= UploadRows(*t, slot, budget);
            if (slot.arrived.pixels || slot.decoding.valid()) ++stats.artUploading;
        }
    }

    // Uploads the next rows of art that arrived from the background, at most `budget` bytes but
    // at least a row; the slot draws once its last row is up. Returns the bytes uploaded.
    size_t UploadRows(const Texture& tex, TexSlot& slot, size_t budget) {
        Decoded& img = slot.arrived;
        if (!img.pixels) {
            if (!img.error.empty()) UploadFile(tex, slot, img);   // says what failed
            img = Decoded{};
            return 0;
        }
        if (budget == 0) return 0;
        if (!slot.tex) {
            // The GL sets up a new texture's memory as it makes it (llvmpipe: about 2.4 ms for a
            // road page): that takes a frame's share on its own, in a frame that uploaded nothing.
            if (budget < kUploadBytesPerFrame) return 0;
            slot.trim = img.trim;
            slot.core = img.core;
            Upload(slot, img.width, img.height, nullptr);
            if (budget != SIZE_MAX) return budget;
        }
        const size_t row = static_cast<size_t>(img.width) * 4;
        int rows = static_cast<int>(std::min<size_t>(std::max<size_t>(1, budget / row), static_cast<size_t>(img.height - slot.rowsUp)));
        glBindTexture(GL_TEXTURE_2D, slot.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, slot.rowsUp, img.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        img.pixels.get() + static_cast<size_t>(slot.rowsUp) * row);
        slot.rowsUp += rows;
        stats.uploadedBytes += static_cast<size_t>(rows) * row;
        if (slot.rowsUp == img.height) {
            img = Decoded{};
            slot.rowsUp = 0;
        }
        return std::min(budget, static_cast<size_t>(rows) * row);
    }

    // Frees the textures whose owners are gone (a scene's pages after it ended, a runtime texture
    // with its owner); true if it freed any.
    bool Sweep() {
        bool freed = false;
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                freed = freed || it->second.tex;
                Free(it->second);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        return freed;
    }

    // A software GL (Mesa's llvmpipe) keeps a deleted texture's memory while the last draw's state
    // still names it, until the next draw. A draw of nothing on the blank texture lets it go now,
    // so a scene's old pages are gone before its new ones decode.
    void LetGoOfFreed() {
        glUseProgram(programs[1]);
        glBindTexture(GL_TEXTURE_2D, blank);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const Vertex none[4] = {};
        glBufferData(GL_ARRAY_BUFFER, sizeof none, none, GL_STREAM_DRAW);
        glEnableVertexAttribArray(kPos);
        glEnableVertexAttribArray(kUv);
        glEnableVertexAttribArray(kColor);
        const int calls = stats.drawCalls;   // not one of the frame's
        Draw(0, 1);
        stats.drawCalls = calls;
        glFlush();
    }

    const GlyphSlot& Glyph(uint32_t cp, int px) {
        uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        GlyphSlot g;
        FontFace::Bitmap b = font.Bake(cp, px);
        ++stats.glyphsBaked;
        if (b.width > 0) {
            int W = b.width + 2 * kGlyphPad, H = b.height + 2 * kGlyphPad;
            // Premultiplied white as luminance and alpha, (c, c): sampled as (c, c, c, c), the
            // same texel as RGBA in half the memory.
            std::vector<uint8_t> la(static_cast<size_t>(W) * static_cast<size_t>(H) * 2, 0);
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    uint8_t c = b.coverage[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)];
                    uint8_t* d = &la[(static_cast<size_t>(y + kGlyphPad) * static_cast<size_t>(W) + static_cast<size_t>(x + kGlyphPad)) * 2];
                    d[0] = d[1] = c;
                }
            auto spot = glyphPacker.Place(W, H);
            if (spot.page >= 0) {
                while (static_cast<int>(glyphPages.size()) <= spot.page) {
                    glyphPages.push_back(MakeTexture(kGlyphPage, kGlyphPage, nullptr, GL_LUMINANCE_ALPHA));
                    stats.atlasPages = static_cast<int>(glyphPages.size());
                    stats.textureBytes += static_cast<size_t>(kGlyphPage) * kGlyphPage * 2;
                    stats.uploadedBytes += static_cast<size_t>(kGlyphPage) * kGlyphPage * 2;
                    stats.peakTextureBytes = std::max(stats.peakTextureBytes, stats.textureBytes);
                }
                glBindTexture(GL_TEXTURE_2D, glyphPages[static_cast<size_t>(spot.page)]);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, spot.x, spot.y, W, H, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
                stats.uploadedBytes += la.size();
                g.page = spot.page;
                g.x = spot.x + kGlyphPad;
                g.y = spot.y + kGlyphPad;
                g.w = b.width;
                g.h = b.height;
                g.xoff = b.xoff;
                g.yoff = b.yoff;
            }
        }
        return glyphs.emplace(key, g).first->second;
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
        Quad q{tex, item, blend, tinted, nearest, {}};
        for (int k = 0; k < 4; ++k) q.v[k] = {wx[k], wy[k], u[k], v[k], r, g, b, al};
        quads.push_back(q);
        (blend ? stats.blendedPixels : stats.opaquePixels) += CoveredPixels(wx, wy);
        ++stats.quads;
        stats.nearestQuads += nearest;
    }

    void DrawSprite(const DrawItem& it, int item) {
        const SpriteAsset& sp = *it.sprite;
        if (sp.pixelsPerUnit <= 0 || sp.rw <= 0 || sp.rh <= 0) return;
        const TexSlot* t = Slot(sp);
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
        // Unrotated art whose texels are view pixels one to one is moved onto whole pixels and
        // sampled nearest: the picture filtering would give there, and a software GL (llvmpipe)
        // then reads one texel a pixel instead of four: a sixth off a race frame at 1080x1920.
        float kx = std::fabs(it.scale.x) * ppu / sp.pixelsPerUnit, ky = std::fabs(it.scale.y) * ppu / sp.pixelsPerUnit;
        bool nearest = nearestWhereExact && nearestBuilt && it.rotation == 0 && std::fabs(kx - 1) * (drawn.x1 - drawn.x0) < 0.01f &&
                       std::fabs(ky - 1) * (drawn.y1 - drawn.y0) < 0.01f;
        if (nearest) SnapToPixels(wx, wy);
        AddQuad(t->tex, wx, wy, u, v, it, item, opaque, nearest);
    }

    // The text's glyph quads, laid out again only when it changed.
    const TextLayout& Layout(const TextPart& tp, int px) {
        TextLayout& l = texts[&tp];
        l.lastFrame = frame;
        if (l.px == px && l.align == tp.align && l.size == tp.size && l.text == tp.text) return l;
        l.text = tp.text;
        l.px = px;
        l.align = tp.align;
        l.size = tp.size;
        l.glyphs.clear();
        ++stats.textLayouts;
        FontFace::Layout layout = font.LayoutText(tp.text, px, tp.align);
        float unit = tp.size / static_cast<float>(px);   // local world units per baked pixel
        float left = tp.align == TextAlign::Left ? 0 : tp.align == TextAlign::Center ? -layout.width * 0.5f : -layout.width;
        float top = layout.height * 0.5f;
        float fs = static_cast<float>(kGlyphPage);
        for (const auto& pg : layout.glyphs) {
            const GlyphSlot& g = Glyph(pg.codepoint, px);
            if (g.w <= 0) continue;
            float gx = left + std::round(pg.x) + static_cast<float>(g.xoff);
            float gy = pg.y + static_cast<float>(g.yoff);   // down from the block's top
            l.glyphs.push_back({g.page, gx * unit, (top - gy - static_cast<float>(g.h)) * unit, (gx + static_cast<float>(g.w)) * unit,
                                (top - gy) * unit, static_cast<float>(g.x) / fs, static_cast<float>(g.y) / fs,
                                static_cast<float>(g.x + g.w) / fs, static_cast<float>(g.y + g.h) / fs});
        }
        return l;
    }

    // The pixel height a text item's glyphs are baked at in this view; 0 when it draws nothing.
    int TextPixels(const DrawItem& it) const {
        float pxExact = it.text->size * std::fabs(it.scale.y) * ppu;
        if (!font.loaded() || pxExact < 0.5f) return 0;
        return std::clamp(static_cast<int>(std::lround(pxExact)), 1, kMaxGlyphPx);
    }

    void DrawText(const DrawItem& it, int item) {
        int px = TextPixels(it);
        if (px == 0) return;
        const TextLayout& layout = Layout(*it.text, px);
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
            AddQuad(glyphPages[static_cast<size_t>(g.page)], wx, wy, u, v, it, item, false);
        }
    }

    void SweepTexts() {
        for (auto it = texts.begin(); it != texts.end();)
            it = frame - it->second.lastFrame > kTextSweepFrames ? texts.erase(it) : std::next(it);
    }

    // Draws quads [first, first + count) of verts. The vertex pointers point at the start of the
    // window of kMaxQuadsPerBatch quads the draw starts in (the 16-bit indices reach that far) and
    // the indices pick the quads inside it: a software GL (Mesa's llvmpipe) builds a new
    // vertex-fetch pipeline for pointers at a new kind of offset, so pointers that stay put keep
    // every frame of up to kMaxQuadsPerBatch quads on the pipelines WarmUp built.
    void Draw(size_t first, size_t count) {
        while (count > 0) {
            const size_t window = kMaxQuadsPerBatch, start = first % window;
            size_t n = std::min(count, window - start);
            const char* base = reinterpret_cast<const char*>((first - start) * 4 * sizeof(Vertex));
            glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
            glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
            glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, r));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(start * 6 * sizeof(uint16_t)));
            ++stats.drawCalls;
            first += n;
            count -= n;
        }
    }

    // World units to view pixels for this view.
    void SetView(const ViewRect& view, float halfHeight) {
        halfH = halfHeight;
        halfW = halfHeight * static_cast<float>(view.width) / static_cast<float>(view.height);
        ppu = static_cast<float>(view.height) / (2 * halfHeight);
    }

    // The fixed state every draw runs with. A software GL builds its pipelines for the state as a
    // whole (dithering included), so WarmUp sets exactly this too.
    static void SetDrawState() {
        glDisable(GL_CULL_FACE);
        glDisable(GL_DITHER);
        glDisable(GL_DEPTH_TEST);
    }

    // Nearest or linear sampling for the bound texture.
    static void SetFilter(bool nearest) {
        GLint f = nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    }

    // Both programs with this view scale, texture unit 0 and the vertex layout.
    void BindPrograms(float scaleX, float scaleY) {
        for (int k = 0; k < 2; ++k) {
            glUseProgram(programs[k]);
            glUniform2f(uScale[k], scaleX, scaleY);
            glUniform1i(uTex[k], 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(kPos);
        glEnableVertexAttribArray(kUv);
        glEnableVertexAttribArray(kColor);
    }

    // Draws a speck with every state a frame uses (either program, blended or not, sampled nearest
    // or filtered, on pages of either kind of size and on a glyph page) and clears it away: a
    // software GL compiles a pipeline per state at its first use, which would otherwise land in a
    // render call (0.6 ms a state from its shader cache, 40-70 ms without one, as on a first
    // start; a program's first draw 8-20 ms more). What a first frame needs is built before it:
    // the tinted program, filtered, on art pages (sizes not powers of two) and glyphs. The rest is
    // built one state between frames, each taken up once built (the same picture until
    // then): the untinted program (drawn tinted white until then), nearest sampling, then textures
    // of a power-of-two size (runtime images).
    struct WarmCase {
        int program, speck;   // speck: 0 art page (not a power of two), 1 a power of two, 2 glyphs
        bool nearest, blend;
        int Stage() const { return speck == 1 ? 3 : nearest ? 2 : program; }
    };
    std::vector<WarmCase> warmLater;   // by stage
    GLuint specks[3] = {};
    bool plainBuilt = false, nearestBuilt = false;

    void WarmUp() {
        const uint8_t texels[4 * 4 * 4] = {};
        specks[0] = MakeTexture(3, 3, texels);
        specks[1] = MakeTexture(4, 4, texels);
        specks[2] = MakeTexture(4, 4, texels, GL_LUMINANCE_ALPHA);
        blank = specks[1];
        BeginWarming();
        for (int k = 0; k < 6; ++k)
            for (int nearest = k % 3 == 2 ? 0 : 1; nearest >= 0; --nearest)   // text is filtered
                for (int blend = k % 3 == 2 ? 1 : 0; blend < 2; ++blend) {    // and always blends
                    WarmCase c{k / 3, k % 3, nearest == 1, blend == 1};
                    if (c.Stage() == 0) Warm(c);
                    else warmLater.push_back(c);
                }
        std::stable_sort(warmLater.begin(), warmLater.end(), [](const WarmCase& x, const WarmCase& y) { return x.Stage() < y.Stage(); });
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
        stats.drawCalls = 0;
    }

    // Builds the next state left; drawn over by the next frame's clear.
    void WarmNext() {
        if (warmLater.empty()) return;
        const int calls = stats.drawCalls;
        BeginWarming();
        Warm(warmLater.front());
        warmLater.erase(warmLater.begin());
        stats.drawCalls = calls;
        int next = warmLater.empty() ? 4 : warmLater.front().Stage();
        plainBuilt = next > 1;
        nearestBuilt = next > 2;
        if (warmLater.empty()) {
            glDeleteTextures(1, &specks[0]);
            glDeleteTextures(1, &specks[2]);
            specks[0] = specks[2] = 0;
        }
    }

    // A quad of nothing in a corner, to draw each case with.
    void BeginWarming() {
        Vertex v[4] = {{-1, -1, 0, 0, 255, 255, 255, 255}, {-0.99f, -1, 1, 0, 255, 255, 255, 255},
                       {-0.99f, -0.99f, 1, 1, 255, 255, 255, 255}, {-1, -0.99f, 0, 1, 255, 255, 255, 255}};
        SetDrawState();
        glDisable(GL_SCISSOR_TEST);
        BindPrograms(1, 1);
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    }

    void Warm(const WarmCase& c) {
        glUseProgram(programs[c.program]);
        glBindTexture(GL_TEXTURE_2D, specks[c.speck]);
        SetFilter(c.nearest);
        if (c.blend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        Draw(0, 1);
    }

    // Uploads this frame's quads at once and draws them in drawing order, batched while the
    // texture, the program and the blending stay the same.
    void Submit() {
        verts.clear();
        verts.reserve(quads.size() * 4);
        struct Batch {
            GLuint tex;
            bool blend, tinted, nearest;
            size_t first, count;
        };
        std::vector<Batch> batches;
        // An item may join an earlier batch of its texture when it overlaps nothing drawn since:
        // the same picture in fewer draw calls.
        struct Group {
            GLuint tex;
            bool blend, tinted, nearest;
            std::vector<size_t> runs;
        };
        runs.clear();
        for (size_t k = 0; k < quads.size(); ++k) {
            const Quad& q = quads[k];
            if (runs.empty() || quads[runs.back().first].item != q.item || quads[runs.back().first].tex != q.tex ||
                quads[runs.back().first].blend != q.blend || quads[runs.back().first].tinted != q.tinted ||
                quads[runs.back().first].nearest != q.nearest)
                runs.push_back({k, 0, 1e30f, 1e30f, -1e30f, -1e30f});
            Run& r = runs.back();
            ++r.count;
            for (const Vertex& v : q.v) {
                r.x0 = std::min(r.x0, v.x);
                r.y0 = std::min(r.y0, v.y);
                r.x1 = std::max(r.x1, v.x);
                r.y1 = std::max(r.y1, v.y);
            }
        }
        std::vector<Group> groups;
        constexpr size_t kLookBack = 8;
        for (size_t r = 0; r < runs.size(); ++r) {
            const Run& run = runs[r];
            const Quad& q = quads[run.first];
            size_t target = groups.size();
            for (size_t g = groups.size(), steps = 0; g-- > 0 && steps < kLookBack; ++steps) {
                if (groups[g].tex == q.tex && groups[g].blend == q.blend && groups[g].tinted == q.tinted &&
                    groups[g].nearest == q.nearest) {
                    target = g;
                    break;
                }
                bool overlaps = false;
                for (size_t o : groups[g].runs) {
                    const Run& other = runs[o];
                    if (run.x0 < other.x1 && other.x0 < run.x1 && run.y0 < other.y1 && other.y0 < run.y1) {
                        overlaps = true;
                        break;
                    }
                }
                if (overlaps) break;
            }
            if (target == groups.size()) groups.push_back({q.tex, q.blend, q.tinted, q.nearest, {}});
            groups[target].runs.push_back(r);
        }
        for (const Group& g : groups) {
            batches.push_back({g.tex, g.blend, g.tinted, g.nearest, verts.size() / 4, 0});
            for (size_t r : g.runs)
                for (size_t k = runs[r].first; k < runs[r].first + runs[r].count; ++k) {
                    verts.insert(verts.end(), quads[k].v, quads[k].v + 4);
                    ++batches.back().count;
                }
        }
        if (verts.empty()) return;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
        bool blendOn = true;
        int used = -1;
        glEnable(GL_BLEND);
        for (const Batch& b : batches) {
            glBindTexture(GL_TEXTURE_2D, b.tex);
            SetFilter(b.nearest);   // the GL skips a filter a texture already has
            if (int k = b.tinted || !plainBuilt ? 0 : 1; k != used) {
                used = k;
                glUseProgram(programs[k]);
            }
            if (b.blend != blendOn) {
                blendOn = b.blend;
                if (blendOn) glEnable(GL_BLEND);
                else glDisable(GL_BLEND);
            }
            Draw(b.first, b.count);
        }
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

const GlRenderer::Stats& GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::SetOpaqueCores(bool on) { impl_->opaqueCores = on; }
void GlRenderer::SetNearestWhereExact(bool on) { impl_->nearestWhereExact = on; }

void GlRenderer::PrefetchArt(const std::vector<TextureRef>& textures) {
    if (!kThreads) return;
    // The largest pages but the smallest: all that is decoded ahead is held while each uploads,
    // so the smallest decodes after them, when the others are textures already.
    std::vector<std::pair<uint64_t, TextureRef>> files;   // pixels, file
    for (const TextureRef& ref : textures) {
        int w = 0, h = 0;
        if (ref && !ref->path.empty() && ReadPngSize(ref->path, &w, &h))
            files.push_back({static_cast<uint64_t>(w) * static_cast<uint64_t>(h), ref});
    }
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (files.size() > 1) files.pop_back();
    for (const auto& [pixels, ref] : files) {
        if (impl_->prefetched.size() >= kDecodeAhead) break;
        impl_->prefetched.push_back({ref, std::async(std::launch::async, DecodeFile, ref->path)});
    }
}

void GlRenderer::PrepareArt(const SceneArt& art) {
    if (impl_->program) impl_->Prepare(art);
}

bool GlRenderer::Init(const std::string& fontPath, std::string* error) {
    Impl& m = *impl_;
    if (!m.font.Load(fontPath, error)) return false;
    const char* fragments[2] = {kTintedFragmentShader, kPlainFragmentShader};
    for (int k = 0; k < 2; ++k) {
        m.programs[k] = Link(kVertexShader, fragments[k], error);
        if (!m.programs[k]) return false;
        m.uScale[k] = glGetUniformLocation(m.programs[k], "uScale");
        m.uTex[k] = glGetUniformLocation(m.programs[k], "uTex");
    }
    m.program = m.programs[0];
    // A window's pixels on desktop GL are BGRA; an offscreen target takes that layout too where
    // the GL has it, so it is drawn as a window is (a software GL's fast paths write only BGRA).
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m.targetFormat = extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") ? kBgraFormat : GL_RGBA;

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
    m.WarmUp();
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
    m.stats.quads = m.stats.nearestQuads = 0;
    m.stats.blendedPixels = m.stats.opaquePixels = 0;
    if (list.art && (!m.artSeen || list.art->version != m.artVersion)) m.Prepare(*list.art);
    else m.Sweep();
    m.UploadDecoded();
    if (list.art) m.drawnScene = list.art->scene;
    if (++m.frame % kTextSweepFrames == 0) m.SweepTexts();

    int glY = fbHeight - (view.y + view.height);   // GL counts rows from the bottom
    bool bars = view.x != 0 || view.y != 0 || view.width != fbWidth || view.height != fbHeight;
    glDisable(GL_SCISSOR_TEST);
    Impl::SetDrawState();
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
    m.BindPrograms(1.0f / m.halfW, 1.0f / m.halfH);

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
    if (!m.program || view.width <= 0 || view.height <= 0) return;
    m.SetView(view, halfHeight);
    for (const DrawItem& it : list.items) {
        int px = it.text ? m.TextPixels(it) : 0;
        if (px == 0) continue;
        m.Layout(*it.text, px);
        // A text that shows a number shows others as the scene plays (a score, petrol, coins):
        // all ten digits are baked with it, so none is baked mid-scene.
        if (it.text->text.find_first_of("0123456789") != std::string::npos)
            for (char d = '0'; d <= '9'; ++d) m.Glyph(static_cast<uint32_t>(d), px);
    }
}

void GlRenderer::AfterPresent() {
    if (!impl_->program) return;
    glFinish();   // as a shown swap does; one that shows nothing (SDL's offscreen driver) does not
    BuildNextPipeline();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::BuildNextPipeline() {
    if (impl_->program) impl_->WarmNext();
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
    while (!m.warmLater.empty()) m.WarmNext();   // no first frame to keep short here
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        if (error) *error = "an offscreen image of " + std::to_string(width) + "x" + std::to_string(height) +
                            " pixels is beyond this GL's limit of " + std::to_string(limit);
        return false;
    }
    if (!m.fbo || m.fboW != width || m.fboH != height) {
        if (m.fboTex) glDeleteTextures(1, &m.fboTex);
        if (!m.fbo) glGenFramebuffers(1, &m.fbo);
        m.fboTex = MakeTexture(width, height, nullptr, m.targetFormat);
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.fboTex, 0);
        m.fboW = width;
        m.fboH = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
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
