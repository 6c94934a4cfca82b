#pragma once
// Draws a frame's DrawList with OpenGL ES 2.0, keeping to what WebGL 1 also has: one shader,
// quads batched per texture, premultiplied alpha. File art and baked glyphs share atlas pages, so
// a frame takes a handful of draw calls; big art and runtime textures get textures of their own.
//
//   platform::GlRenderer renderer;                 // a GLES2 context must be current
//   if (!renderer.Init(assets.Path("fonts/DejaVuSans-Bold.ttf"), &error)) fail(error);
//   world.BuildDrawList(list);
//   renderer.RenderView(list, view, drawableW, drawableH, camera.halfHeight);   // bars around the view
//   renderer.RenderToImage(list, 1080, 1920, 5, &rgba, &error);                 // offscreen, rows top-down
//
// Text: the node's position is the anchor; the block of lines is centred on it vertically and
// starts at, centres on or ends at it horizontally by its alignment. Glyphs are baked at the
// text's real pixel height on screen and placed on whole pixels when the text is not rotated.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gl/ViewLayout.h"
#include "platform/core/Behaviour.h"   // completes SceneNode
#include "platform/render/DrawList.h"

namespace platform {

// The game's font, below the assets folder.
inline constexpr const char* kDefaultFontAsset = "fonts/DejaVuSans-Bold.ttf";

class GlRenderer : public Renderer {
public:
    struct Stats {
        int drawCalls = 0;     // in the last frame
        int quads = 0;         // in the last frame
        int atlasPages = 0;    // atlas textures made so far
        int ownTextures = 0;   // textures of their own (big art, runtime pixels) alive now
    };

    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shader and reads the font; false and a message on failure.
    bool Init(const std::string& fontPath, std::string* error);
    // The whole framebuffer is the view.
    void Render(const DrawList& list, int widthPx, int heightPx, float halfHeight) override;
    // Clears the framebuffer to black and draws the list inside the view rectangle.
    void RenderView(const DrawList& list, const ViewRect& view, int fbWidth, int fbHeight, float halfHeight);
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
