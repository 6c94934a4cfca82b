// The renderer on Mesa's software GL (offscreen, no display), at the 1080x1920 reference screen.
//
//   BM_RaceFrame1080x1920        a race-like frame: 300 sprites of the game's own art (road tiles,
//                                traffic, pickups, head-up display) and 10 texts
//   BM_PeerSdlRenderer1080x1920  the same 300 sprites drawn by SDL's own renderer (GLES2 backend)
//                                into a target of the same size, in this process: ours / peer is
//                                read from one run
//   BM_OursOverPeer1080x1920     the two in turns, a frame each: oursOverPeer is the median of
//                                the pairs' ratios (the host's slow spells fall on both)
//   BM_PeerSdlRendererFair1080x1920  SDL's renderer given what ours has: each sprite's trimmed
//                                picture from the atlas pages, wholly opaque art (the road) drawn
//                                unblended, sampled nearest or filtered per item by our rule, and
//                                the frame's texts, each from one texture prepared for it
//   BM_OursOverFairPeer1080x1920 ours and the fair peer in turns: oursOverFairPeer
//   BM_RoadAndTextsFrame1080x1920  the race-like frame with only its road and its texts: the
//                                main-thread CPU of a frame before any sprite
//   BM_RawFillFloor1080x1920     full-screen textured quads covering as many blended and as many
//                                opaque pixels as the race frame does (as the renderer counts
//                                them): the floor the race frame is measured against
//   BM_SceneLoadRace             from loading the race scene (coming from the home scene) to its
//                                first frame drawn, art included
//   BM_FirstExplosionFrame       the frame in which an explosion first draws
//
//   build-rel/bench/bench_render --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "app/GameModules.h"
#include "platform/backend/gl/FontFace.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/sdl/OffscreenRenderer.h"
#include "platform/core/DriverHooks.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/render/AssetCatalog.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Config.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Services.h"
#include "player/PlayerController.h"

namespace {

constexpr int kW = 1080, kH = 1920;

struct Frame {
    platform::AssetCatalog assets{RB_ASSET_DIR};
    std::vector<platform::SpriteRef> sprites;
    std::vector<platform::TextPart> texts;
    platform::DrawList list;

    // Screen pixels the sprites cover, overlaps counted (fill work), ignoring rotation.
    double CoverMegapixels(int width, int height) const {
        double ppu = height / 10.0, halfW = 5.0 * width / height, total = 0;
        for (const auto& it : list.items) {
            if (!it.sprite) continue;
            double w = it.sprite->width(), h = it.sprite->height();
            double x0 = std::max(-halfW, it.position.x - w / 2), x1 = std::min(halfW, it.position.x + w / 2);
            double y0 = std::max(-5.0, it.position.y - h / 2), y1 = std::min(5.0, it.position.y + h / 2);
            if (x1 > x0 && y1 > y0) total += (x1 - x0) * (y1 - y0) * ppu * ppu;
        }
        return total / 1e6;
    }

    bool Build(std::string* error) {
        auto add = [&](const char* name, float x, float y, float rot, int order) {
            platform::SpriteRef s = assets.Sprite(name, error);
            if (!s) return false;
            sprites.push_back(s);
            platform::DrawItem it;
            it.sprite = s.get();
            it.position = {x, y, 0};
            it.rotation = rot;
            it.order = order;
            list.items.push_back(it);
            return true;
        };
        // The road: tiles 2.825 units tall, stacked over the whole screen and beyond.
        for (int i = 0; i < 6; ++i)
            if (!add("road_1", 0.25f, -5.65f + 2.825f * static_cast<float>(i), 0, 0)) return false;
        // Traffic and trucks, then the small things of a busy race: pickups, coins, stars,
        // explosion frames and map markers, scattered the same way every run.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> ux(-2.6f, 2.6f), uy(-4.8f, 4.8f), ur(-15, 15);
        const char* traffic[] = {"car_normal_a", "car_normal_b", "car_medium_a", "car_hard_b", "truck_a", "car_shadow"};
        for (int i = 0; i < 40; ++i)
            if (!add(traffic[static_cast<size_t>(i) % std::size(traffic)], ux(rng), uy(rng), i % 5 == 0 ? ur(rng) : 0, 2)) return false;
        const char* small[] = {"petrol_can", "orb", "icon_coin", "star_rated", "mini_car", "boom_3", "icon_plus", "flag_bottom"};
        for (int i = 0; i < 248; ++i)
            if (!add(small[static_cast<size_t>(i) % std::size(small)], ux(rng), uy(rng), i % 7 == 0 ? ur(rng) : 0, 3)) return false;
        for (const char* hud : {"hud_panel", "icon_fuel", "icon_speed", "icon_score", "mini_path", "flag_top"})
            if (!add(hud, 0, 4.6f, 0, 5)) return false;
        texts.resize(10);
        for (size_t i = 0; i < texts.size(); ++i) {
            texts[i].text = i == 0 ? "PETROL 100" : i == 1 ? "SCORE 12450" : "SPEED " + std::to_string(100 + i * 7);
            texts[i].size = 0.3f + 0.05f * static_cast<float>(i % 4);
            texts[i].align = static_cast<platform::TextAlign>(i % 3);
            platform::DrawItem it;
            it.text = &texts[i];
            it.position = {-1.5f + 0.3f * static_cast<float>(i), 4.5f - 0.45f * static_cast<float>(i), 0};
            it.order = 6;
            list.items.push_back(it);
        }
        return true;
    }
};

// One offscreen context and the race-like frame, shared by the benchmarks of this program.
struct Shared {
    platform::OffscreenRenderer off;
    Frame frame;
    std::string error;
    bool ok = false;
    double blendedPixels = 0, opaquePixels = 0;

    Shared() {
        platform::Log::SetQuiet(true);
        ok = off.Open(frame.assets.Path(platform::kDefaultFontAsset), &error) && frame.Build(&error) &&
             off.renderer().RenderOffscreen(frame.list, kW, kH, 5, &error);
        if (ok) {
            blendedPixels = off.renderer().stats().blendedPixels;
            opaquePixels = off.renderer().stats().opaquePixels;
        }
    }
    static Shared& Get() {
        static Shared* s = new Shared;   // Mesa's context is not torn down from static destructors
        return *s;
    }
};

// The shared context made current, or nullptr with the benchmark skipped when there is none.
Shared* Ready(benchmark::State& state) {
    Shared& sh = Shared::Get();
    if (!sh.ok) {
        state.SkipWithError(sh.error.c_str());
        return nullptr;
    }
    sh.off.MakeCurrent();
    return &sh;
}

void RenderFrame(benchmark::State& state, int width, int height) {
    Shared* ready = Ready(state);
    if (!ready) return;
    Shared& sh = *ready;
    std::string error;
    // The first frame at this size is not what a running game pays.
    sh.off.renderer().RenderOffscreen(sh.frame.list, width, height, 5, &error);
    for (auto _ : state) sh.off.renderer().RenderOffscreen(sh.frame.list, width, height, 5, &error);
    const auto& stats = sh.off.renderer().stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["nearestQuads"] = stats.nearestQuads;
    state.counters["sprites"] = static_cast<double>(sh.frame.sprites.size());
    state.counters["coverMpx"] = sh.frame.CoverMegapixels(width, height);
    state.counters["blendedMpx"] = stats.blendedPixels / 1e6;
    state.counters["opaqueMpx"] = stats.opaquePixels / 1e6;
}

void BM_RaceFrame1080x1920(benchmark::State& state) { RenderFrame(state, kW, kH); }
void BM_RaceFrame540x960(benchmark::State& state) { RenderFrame(state, kW / 2, kH / 2); }

// The same frame with only its road and its texts: what the frame costs before any of its 290
// sprites, whose main-thread CPU (the CPU column) against the peers' is the floor of that ratio.
void BM_RoadAndTextsFrame1080x1920(benchmark::State& state) {
    Shared* ready = Ready(state);
    if (!ready) return;
    Shared& sh = *ready;
    static const platform::DrawList list = [&] {
        platform::DrawList l;
        l.clear = sh.frame.list.clear;
        for (const auto& it : sh.frame.list.items)
            if (it.text || it.order == 0) l.items.push_back(it);
        return l;
    }();
    std::string error;
    sh.off.renderer().RenderOffscreen(list, kW, kH, 5, &error);
    for (auto _ : state) sh.off.renderer().RenderOffscreen(list, kW, kH, 5, &error);
    state.counters["drawCalls"] = sh.off.renderer().stats().drawCalls;
    state.counters["quads"] = sh.off.renderer().stats().quads;
}

// --- SDL's renderer, same sprites, same target size ------------------------------------------

struct Peer {
    // Fair: what our renderer is given (see the top of this file); otherwise each sprite's own
    // PNG whole, blended and filtered, and no texts.
    explicit Peer(bool fair) : fair(fair) {}

    bool fair;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Texture* target = nullptr;
    std::map<const void*, SDL_Texture*> textures;   // by sprite, or by atlas page when fair
    struct PreparedText {
        SDL_Texture* texture;
        int w, h;
    };
    std::map<const platform::TextPart*, PreparedText> texts;
    std::string error;

    SDL_Texture* Load(const std::string& path) {
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!px) {
            error = "cannot read " + path;
            return nullptr;
        }
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, px, w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        stbi_image_free(px);
        return t;
    }

    // A text's block at its pixel height on screen as one white texture, laid out as ours does.
    bool PrepareText(const platform::FontFace& font, const platform::TextPart& tp) {
        int px = static_cast<int>(std::lround(tp.size * kH / 10.0f));
        platform::FontFace::Layout layout = font.LayoutText(tp.text, px, tp.align);
        int w = static_cast<int>(std::ceil(layout.width)) + 2, h = static_cast<int>(std::ceil(layout.height)) + 2;
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
        for (const auto& g : layout.glyphs) {
            platform::FontFace::Bitmap b = font.Bake(g.codepoint, px);
            int gx = static_cast<int>(std::lround(g.x)) + b.xoff, gy = static_cast<int>(g.y) + b.yoff;
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    int tx = gx + x, ty = gy + y;
                    if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                    rgba[(static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)) * 4 + 3] =
                        b.coverage[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)];
                }
        }
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) {
            error = std::string("SDL text texture: ") + SDL_GetError();
            return false;
        }
        SDL_UpdateTexture(t, nullptr, rgba.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        texts[&tp] = {t, w, h};
        return true;
    }

    bool Open(const Frame& frame) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        window = SDL_CreateWindow("peer", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        context = SDL_GL_GetCurrentContext();
        if (!renderer) {
            error = std::string("SDL's GLES2 renderer: ") + SDL_GetError();
            return false;
        }
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
        if (!target) {
            error = std::string("SDL target texture: ") + SDL_GetError();
            return false;
        }
        // Each sprite's own PNG as an SDL texture, as an SDL game would hold it; or, fair, the
        // atlas pages our renderer draws from.
        for (const auto& s : frame.sprites) {
            const void* key = fair ? static_cast<const void*>(s->texture.get()) : s.get();
            if (textures.count(key)) continue;
            SDL_Texture* t = Load(fair ? s->texture->path : std::string(RB_ART_MASTER_DIR) + "/" + s->name + ".png");
            if (!t) return false;
            textures[key] = t;
        }
        if (fair) {
            platform::FontFace font;
            if (!font.Load(frame.assets.Path(platform::kDefaultFontAsset), &error)) return false;
            for (const auto& tp : frame.texts)
                if (!PrepareText(font, tp)) return false;
        }
        return true;
    }

    // A frame drawn and read back shows more than the clear colour: a comparison with a renderer
    // that drew nowhere (once, into its window's 16x16 default framebuffer) measured nothing.
    bool DrewSomething(const Frame& frame) {
        Draw(frame);
        std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), kW * 4) != 0) {
            error = std::string("reading back SDL's frame: ") + SDL_GetError();
            return false;
        }
        for (size_t i = 0; i < px.size(); i += 4)
            if (px[i] != 13 || px[i + 1] != 15 || px[i + 2] != 20) return true;
        error = "SDL's renderer drew nothing into its target: the comparison would measure nothing";
        return false;
    }

    // The fair peer's sprite: its trimmed picture, unblended when wholly opaque, sampled nearest
    // where ours samples nearest (unrotated, texels one to one on pixels).
    void DrawTrimmed(const platform::DrawItem& it, float ppu, float halfW) {
        const platform::SpriteAsset& s = *it.sprite;
        SDL_Texture* tex = textures[s.texture.get()];
        platform::PixelRect d = s.drawn.empty() ? platform::PixelRect{s.rx, s.ry, s.rx + s.rw, s.ry + s.rh} : s.drawn;
        float k = ppu / s.pixelsPerUnit, w = s.rw * k, h = s.rh * k;
        float left = (it.position.x + halfW) * ppu - s.pivot.x * w, top = (5.0f - it.position.y) * ppu - (1 - s.pivot.y) * h;
        SDL_Rect src{static_cast<int>(d.x0), static_cast<int>(d.y0), static_cast<int>(d.x1 - d.x0), static_cast<int>(d.y1 - d.y0)};
        SDL_FRect dst{left + (d.x0 - s.rx) * k, top + (d.y0 - s.ry) * k, (d.x1 - d.x0) * k, (d.y1 - d.y0) * k};
        SDL_FPoint centre{s.pivot.x * w - (d.x0 - s.rx) * k, (1 - s.pivot.y) * h - (d.y0 - s.ry) * k};
        bool opaque = !s.core.empty() && s.core.x0 == d.x0 && s.core.y0 == d.y0 && s.core.x1 == d.x1 && s.core.y1 == d.y1;
        // Ours samples unrotated art nearest when it lands within less than a texel of one to one
        // over its drawn size (kNearestDrift in GlRenderer.cpp): the road's tiles among them.
        constexpr float kDrift = 1.0f;
        bool nearest = it.rotation == 0 && std::fabs(k - 1) * (d.x1 - d.x0) < kDrift && std::fabs(k - 1) * (d.y1 - d.y0) < kDrift;
        SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopyExF(renderer, tex, &src, &dst, -it.rotation, &centre, SDL_FLIP_NONE);
    }

    void DrawText(const platform::DrawItem& it, float ppu, float halfW) {
        const PreparedText& t = texts[it.text];
        float x = (it.position.x + halfW) * ppu, y = (5.0f - it.position.y) * ppu;
        float shift = it.text->align == platform::TextAlign::Left ? 0 : it.text->align == platform::TextAlign::Center ? t.w * 0.5f : static_cast<float>(t.w);
        SDL_FRect dst{std::round(x - shift), std::round(y - t.h * 0.5f), static_cast<float>(t.w), static_cast<float>(t.h)};
        SDL_RenderCopyF(renderer, t.texture, nullptr, &dst);
    }

    void Draw(const Frame& frame) {
        // SDL's renderer does not always notice that another context was made current since.
        SDL_GL_MakeCurrent(window, context);
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 13, 15, 20, 255);
        SDL_RenderClear(renderer);
        const float ppu = kH / 10.0f, halfW = 5.0f * kW / kH;
        for (const auto& it : frame.list.items) {
            if (fair && it.sprite) DrawTrimmed(it, ppu, halfW);
            if (fair && it.text) DrawText(it, ppu, halfW);
            if (fair || !it.sprite) continue;
            const platform::SpriteAsset& s = *it.sprite;
            float w = s.width() * ppu, h = s.height() * ppu;
            SDL_FRect dst{(it.position.x + halfW) * ppu - s.pivot.x * w, (5.0f - it.position.y) * ppu - (1 - s.pivot.y) * h, w, h};
            SDL_FPoint centre{s.pivot.x * w, (1 - s.pivot.y) * h};
            SDL_RenderCopyExF(renderer, textures[&s], nullptr, &dst, -it.rotation, &centre, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
        glFinish();
    }
};

// SDL's renderer on the shared context, opened once; nullptr with the benchmark skipped when it fails.
Peer* ReadyPeer(benchmark::State& state, Shared& sh, bool fair = false) {
    static Peer* peers[2] = {nullptr, nullptr};
    Peer*& peer = peers[fair ? 1 : 0];
    if (!peer) {
        peer = new Peer(fair);
        if (peer->Open(sh.frame)) peer->DrewSomething(sh.frame);   // either says what failed in error
    }
    if (!peer->error.empty()) {   // each benchmark that needs it is skipped, not only the first
        state.SkipWithError(peer->error.c_str());
        return nullptr;
    }
    return peer;
}

void PeerFrame(benchmark::State& state, bool fair) {
    Shared* ready = Ready(state);
    if (!ready) return;
    Shared& sh = *ready;
    Peer* peer = ReadyPeer(state, sh, fair);
    if (!peer) return;
    peer->Draw(sh.frame);
    for (auto _ : state) peer->Draw(sh.frame);
    state.counters["sprites"] = static_cast<double>(sh.frame.sprites.size());
}

void BM_PeerSdlRenderer1080x1920(benchmark::State& state) { PeerFrame(state, false); }
void BM_PeerSdlRendererFair1080x1920(benchmark::State& state) { PeerFrame(state, true); }

// Ours and the peer's frame in turns, each pair timed together: the host's slow spells fall on
// both, so the median of the pairs' ratios varies less than two runs' medians do.
void OursOverPeer(benchmark::State& state, bool fair) {
    Shared* ready = Ready(state);
    if (!ready) return;
    Shared& sh = *ready;
    Peer* peer = ReadyPeer(state, sh, fair);
    if (!peer) return;
    std::string error;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    sh.off.MakeCurrent();
    sh.off.renderer().RenderOffscreen(sh.frame.list, kW, kH, 5, &error);
    peer->Draw(sh.frame);
    std::vector<double> ratios;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        sh.off.MakeCurrent();
        sh.off.renderer().RenderOffscreen(sh.frame.list, kW, kH, 5, &error);
        Clock::time_point t1 = Clock::now();
        peer->Draw(sh.frame);
        Clock::time_point t2 = Clock::now();
        ratios.push_back(ms(t0, t1) / ms(t1, t2));
    }
    if (ratios.empty()) return;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters[fair ? "oursOverFairPeer" : "oursOverPeer"] = ratios[ratios.size() / 2];
}

void BM_OursOverPeer1080x1920(benchmark::State& state) { OursOverPeer(state, false); }
void BM_OursOverFairPeer1080x1920(benchmark::State& state) { OursOverPeer(state, true); }

// --- The fill floor: full-screen quads, the race frame's blended and opaque pixel counts ----------

struct FillFloor {
    GLuint program = 0, tex = 0, fbo = 0, fboTex = 0, vbo = 0;
    GLsizei blendedVerts = 0, opaqueVerts = 0;

    bool Open(double blendedPixels, double opaquePixels) {
        const char* vs = "#version 100\nattribute vec2 aPos; attribute vec2 aUv; varying vec2 vUv;\n"
                         "void main() { gl_Position = vec4(aPos, 0.0, 1.0); vUv = aUv; }\n";
        const char* fs = "#version 100\nprecision mediump float; uniform sampler2D uTex; uniform vec4 uColor; varying vec2 vUv;\n"
                         "void main() { gl_FragColor = texture2D(uTex, vUv) * uColor; }\n";
        auto compile = [](GLenum type, const char* src) {
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
        glBindAttribLocation(program, 0, "aPos");
        glBindAttribLocation(program, 1, "aUv");
        glLinkProgram(program);
        // A texture with texels one to one on screen pixels, as the game's art is.
        std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
        std::mt19937 rng(3);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i % 4 == 3 ? 200 : rng() & 0xff);
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenTextures(1, &fboTex);
        glBindTexture(GL_TEXTURE_2D, fboTex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTex, 0);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Whole screens, then the part of one that is left, for each kind of pixel.
        std::vector<float> v;
        auto screens = [&](double pixels) {
            double n = pixels / (static_cast<double>(kW) * kH);
            GLsizei before = static_cast<GLsizei>(v.size() / 4);
            for (; n > 0; n -= 1) {
                float top = -1.0f + 2.0f * static_cast<float>(std::min(1.0, n));
                float q[] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, top, 1, 1, -1, -1, 0, 0, 1, top, 1, 1, -1, top, 0, 1};
                v.insert(v.end(), std::begin(q), std::end(q));
            }
            return static_cast<GLsizei>(v.size() / 4) - before;
        };
        blendedVerts = screens(blendedPixels);
        opaqueVerts = screens(opaquePixels);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        return complete && glGetError() == GL_NO_ERROR;
    }

    void Draw() {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kW, kH);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(glGetUniformLocation(program, "uTex"), 0);
        glUniform4f(glGetUniformLocation(program, "uColor"), 1, 1, 1, 1);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, blendedVerts, opaqueVerts);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, blendedVerts);
        glFinish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

void BM_RawFillFloor1080x1920(benchmark::State& state) {
    Shared* ready = Ready(state);
    if (!ready) return;
    Shared& sh = *ready;
    static FillFloor* floor = nullptr;
    if (!floor) {
        floor = new FillFloor;
        if (!floor->Open(sh.blendedPixels, sh.opaquePixels)) {
            state.SkipWithError("the fill floor's GL set-up failed");
            return;
        }
    }
    floor->Draw();
    for (auto _ : state) floor->Draw();
    state.counters["blendedMpx"] = sh.blendedPixels / 1e6;
    state.counters["opaqueMpx"] = sh.opaquePixels / 1e6;
}

// --- The real scenes ------------------------------------------------------------------------------

struct Game {
    platform::AssetCatalog assets{RB_ASSET_DIR};
    platform::BehaviourRegistry registry;
    platform::DriverHooks hooks;
    platform::MemoryPrefsStore prefs;
    platform::Config config;
    std::unique_ptr<platform::World> world;
    platform::DrawList list;

    Game() {
        rb::RegisterGameModules(registry, hooks);
        std::string err;
        config.Load(assets.Path("config.json"), "", &err);
        platform::Services::prefs = &prefs;
        platform::Services::config = &config;
        world = std::make_unique<platform::World>(assets, registry);
        world->camera().screenWidth = kW;
        world->camera().screenHeight = kH;
        world->SetSceneList({"scenes/home.json", "scenes/race.json"});
    }
    // A scene load as the driver's frame loop does it: asked for, done at the end of a step, then
    // its art prepared before the frame is drawn.
    bool Load(int scene, platform::GlRenderer& renderer, std::string* error) {
        world->LoadScene(scene);
        world->Step(1.0 / 60);
        if (!world->app().fatalError.empty()) {
            *error = world->app().fatalError;
            return false;
        }
        renderer.PrepareArt(world->sceneArt());
        return true;
    }
    bool Draw(platform::GlRenderer& renderer, std::string* error) {
        world->BuildDrawList(list);
        return renderer.RenderOffscreen(list, kW, kH, world->camera().halfHeight, error);
    }
};

// A scene load (and optionally a step) then its frame drawn, or false with the benchmark skipped.
bool Show(benchmark::State& state, Game& game, int scene, bool step, platform::GlRenderer& renderer) {
    std::string error;
    bool ok = game.Load(scene, renderer, &error);
    if (ok && step) game.world->Step(1.0 / 60);
    ok = ok && game.Draw(renderer, &error);
    if (!ok) state.SkipWithError(error.c_str());
    return ok;
}

void BM_SceneLoadRace(benchmark::State& state) {
    Shared* ready = Ready(state);
    if (!ready) return;
    platform::GlRenderer& renderer = ready->off.renderer();
    Game game;
    double prepareMs = 0;
    for (auto _ : state) {
        // From the home scene, whose art is on the GPU and the race's is not.
        state.PauseTiming();
        if (!Show(state, game, 0, false, renderer)) break;
        state.ResumeTiming();
        if (!Show(state, game, 1, false, renderer)) break;
        prepareMs = renderer.stats().lastPrepareMs;
    }
    state.counters["artMs"] = prepareMs;   // of which decoding and uploading the race's pages
}

void BM_FirstExplosionFrame(benchmark::State& state) {
    Shared* ready = Ready(state);
    if (!ready) return;
    platform::GlRenderer& renderer = ready->off.renderer();
    Game game;
    std::string error;
    for (auto _ : state) {
        // A fresh race, drawn once, with no explosion yet.
        state.PauseTiming();
        if (!Show(state, game, 1, true, renderer)) break;
        auto* car = game.world->FindBehaviour<rb::PlayerController>();
        const platform::NodeTemplate* boom = car ? car->boomTemplate.get() : nullptr;
        if (!boom) {
            state.SkipWithError("the race has no explosion template");
            break;
        }
        state.ResumeTiming();
        game.world->Instantiate(*boom, {0, 0, -3});
        game.world->Step(1.0 / 60);
        if (!game.Draw(renderer, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_RaceFrame1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerSdlRenderer1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursOverPeer1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerSdlRendererFair1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursOverFairPeer1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawFillFloor1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RaceFrame540x960)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoadAndTextsFrame1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneLoadRace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FirstExplosionFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // glibc otherwise hands freed heap back after every frame once an earlier benchmark's large
    // blocks have raised its thresholds, and SDL's renderer then pays page faults each frame
    // (twice its CPU time). Kept, neither renderer measures the allocator.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
