/*
 * Draws frames through a hidden SDL window's OpenGL ES context and writes them as PNG files. Open
 * must succeed first: it starts video, then makes the window, the context and the renderer, each
 * needing the one before. Shoot builds the world's draw list, Render turns it into pixels with
 * this context current, and WritePng stores them. The destructor undoes whatever part of Open was
 * reached, in reverse.
 */
#include "platform/backend/sdl/OffscreenRenderer.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>

#include "platform/core/World.h"

namespace platform {

OffscreenRenderer::~OffscreenRenderer() {
    if (context_) {
        // The renderer is dropped while its context still exists and is current, so any GL calls
        // its destructor makes reach the right context.
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenRenderer::Open(const std::string& fontPath, std::string* error) {
    const char* asked = "an OpenGL ES 2.0 context from SDL's offscreen video driver (Mesa EGL, llvmpipe)";
    auto fail = [&](const std::string& why) {
        if (error) *error = std::string("cannot render offscreen: ") + asked + " could not be made: " + why;
        return false;
    };
    // The driver is chosen when video starts, so the hint must come first; if video is already
    // running, its driver stays in use.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    videoStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);   // drawing goes to targets of the renderer's own
    window_ = SDL_CreateWindow("roadbrawl offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return fail(SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    renderer_ = std::make_unique<GlRenderer>();
    std::string why;
    if (!renderer_->Init(fontPath, &why)) {
        if (error) *error = "cannot render offscreen: " + why;
        return false;
    }
    return true;
}

void OffscreenRenderer::MakeCurrent() {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
}

bool OffscreenRenderer::Render(const DrawList& list, int width, int height, float halfHeight, std::vector<uint8_t>* rgba,
                               std::string* error) {
    if (!renderer_) {
        if (error) *error = "the offscreen renderer is not open";
        return false;
    }
    MakeCurrent();
    return renderer_->RenderToImage(list, width, height, halfHeight, rgba, error);
}

bool OffscreenRenderer::Shoot(World& world, const std::string& path, std::string* error) {
    const Camera& cam = world.camera();
    world.BuildDrawList(list_);
    std::vector<uint8_t> rgba;
    if (!Render(list_, cam.screenWidth, cam.screenHeight, cam.halfHeight, &rgba, error)) return false;
    return WritePng(path, cam.screenWidth, cam.screenHeight, rgba, error);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
    // The product is taken in size_t, since 40000 x 40000 x 4 overflows a 32-bit int. A 640 x 360
    // image must hold exactly 921600 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error) *error = "cannot write " + path + ": the image has no pixels";
        return false;
    }
    // stb reports failure only as zero, so errno is cleared first; otherwise the message could
    // name an older, unrelated error.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write the screenshot " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

}  // namespace platform
