#pragma once
// Rendering with no display: SDL's offscreen video driver gives an OpenGL ES 2.0 context through
// Mesa's EGL (llvmpipe), and the GlRenderer draws into an image of any size. Headless runs use it
// for `shot FILE`; the render tests and benchmarks use it too.
//
//   platform::OffscreenRenderer off;
//   if (!off.Open(assets.Path("fonts/DejaVuSans-Bold.ttf"), &error)) fail(error);
//   off.Shoot(world, "home.png", &error);        // the world's frame at the camera's screen size
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gl/GlRenderer.h"
#include "platform/render/DrawList.h"

namespace platform {

class World;

class OffscreenRenderer {
public:
    OffscreenRenderer() = default;
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Makes the context and the renderer; false and a message naming what was asked for.
    bool Open(const std::string& fontPath, std::string* error);
    // Makes this context current (after another one was).
    void MakeCurrent();
    GlRenderer& renderer() { return *renderer_; }
    // Draws the list at width x height and reads it back, rows top-down.
    bool Render(const DrawList& list, int width, int height, float halfHeight, std::vector<uint8_t>* rgba, std::string* error);
    // The world's current frame at its camera's screen size, written as a PNG.
    bool Shoot(World& world, const std::string& path, std::string* error);

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    std::unique_ptr<GlRenderer> renderer_;
    DrawList list_;
};

// Writes RGBA8 pixels (rows top-down) as a PNG; false and a message naming the file.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace platform
