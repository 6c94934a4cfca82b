#pragma once
// Draws a frame's DrawList with OpenGL ES 2.0, keeping to what WebGL 1 also has: one shader (and
// its untinted twin that leaves out the colour), quads batched per texture, premultiplied alpha. File art comes on the atlas pages baked at build
// time (one texture each), prepared when a scene loads; glyphs are baked into pages of their own.
//
// Everything is drawn in drawing order, each sprite as one quad around what it shows, blended
// unless all of that is opaque. No depth buffer is used: a software GL (Mesa's llvmpipe) keeps
// its fast path for 2D quads only for targets without one.
//
//   platform::GlRenderer renderer;
//   renderer.PrefetchArt(assets.SceneArt("scenes/home.json"));   // optional, before the context exists
//   if (!renderer.Init(assets.Path("fonts/DejaVuSans-Bold.ttf"), &error)) fail(error);   // a GLES2 context is current
//   renderer.PrepareArt(world.sceneArt());          // after a scene load: decodes and uploads its pages
//   world.BuildDrawList(list);
//   renderer.RenderView(list, view, drawableW, drawableH, camera.halfHeight);   // bars around the view
//   renderer.RenderToImage(list, 1080, 1920, 5, &rgba, &error);                 // offscreen, rows top-down
//
// Text: the node's position is the anchor; the block of lines is centred on it vertically and
// starts at, centres on or ends at it horizontally by its alignment. Glyphs are baked at the
// text's real pixel height on screen and placed on whole pixels when the text is not rotated;
// a text is laid out again only when its content, size or alignment changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gl/ArtDecode.h"
#include "platform/backend/gl/RenderStats.h"
#include "platform/render/ViewLayout.h"
#include "platform/core/Behaviour.h"   // completes SceneNode
#include "platform/render/DrawList.h"

namespace platform {

// The game's font, below the assets folder.
inline constexpr const char* kDefaultFontAsset = "fonts/DejaVuSans-Bold.ttf";

class GlRenderer : public Renderer {
public:
    using Stats = RenderStats;

    // Art decoded in the background goes to the GPU in rows, at most this many bytes a frame.
    static constexpr size_t kUploadBytesPerFrame = kArtUploadBytesPerFrame;

    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Starts decoding these art files on other threads, all but the smallest (its pixels would
    // be held while the others upload; the PrepareArt decodes it after them); needs no GL
    // context, so it can run while the window opens. The PrepareArt that takes them then only
    // uploads. Files it does not take are dropped then.
    void PrefetchArt(const std::vector<TextureRef>& textures);
    // Compiles the shader, reads the font and has the GL driver build the pipeline states frames
    // use (so the first frame does not); false and a message on failure.
    bool Init(const std::string& fontPath, std::string* error);
    // Decodes and uploads the scene's art that is not on the GPU yet (before the scene's first
    // drawn frame at once, later in the background), frees the art it no longer lists and the
    // textures nothing holds any more. RenderView does it too when the list's art changed;
    // calling it right after a scene load keeps that work out of the frame's drawing.
    void PrepareArt(const SceneArt& art);
    // Lays out the list's texts as RenderView would draw them in this view, baking the glyphs they
    // need (and every digit for a text that shows one): called with a new scene's first list, it
    // keeps that work out of the scene's first frame and later ones.
    void PrepareText(const DrawList& list, const ViewRect& view, float halfHeight);
    // On (the default): sprites that are wholly opaque are drawn without blending.
    // Off: everything blended: the reference picture the former is checked against.
    void SetOpaqueCores(bool on);
    // Off: every sprite is filtered, even where its texels land one to one on whole pixels (for
    // comparing pictures); on by default, from the first frames after its GL pipelines are built.
    void SetNearestWhereExact(bool on);
    // Off: the next scene's pages decode ahead in slices a frame, as in a build without threads.
    void SetDecodeThreads(bool on);
    // The whole framebuffer is the view.
    void Render(const DrawList& list, int widthPx, int heightPx, float halfHeight) override;
    // Clears the framebuffer to black and draws the list inside the view rectangle.
    void RenderView(const DrawList& list, const ViewRect& view, int fbWidth, int fbHeight, float halfHeight);
    // Right after the frame was presented: waits until the GL has drawn it, as a swap that shows
    // it does, and starts the next picture by clearing it. Mesa's software GL on X asks the X
    // server for the window's size at the first drawing after each swap; asked at once, the server
    // answers while still awake from taking the picture (a few tenths of a millisecond), not
    // several milliseconds later inside the next render call. Where the swap shows nothing (a
    // window on SDL's offscreen driver), frames would otherwise pile up unsent, or a glyph baked
    // into a page still being drawn from would wait for them, both inside a later render call.
    // Also builds the next pipeline (BuildNextPipeline).
    void AfterPresent();
    // Builds one more of the GL pipelines a software GL would otherwise compile at a first draw
    // inside a later frame (the first frame's are built when the renderer is set up): call once
    // between frames, before the next frame's drawing, which covers the speck it draws.
    void BuildNextPipeline();
    // Draws into an offscreen target of that size and waits until it is drawn (benchmarks).
    bool RenderOffscreen(const DrawList& list, int width, int height, float halfHeight, std::string* error);
    // Draws into an offscreen target of that size and reads it back as opaque RGBA8, rows top-down.
    bool RenderToImage(const DrawList& list, int width, int height, float halfHeight, std::vector<uint8_t>* rgba,
                       std::string* error);
    const Stats& stats() const;

private:
    // Binds an offscreen target of that size, made or remade as needed.
    bool BindTarget(int width, int height, std::string* error);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
