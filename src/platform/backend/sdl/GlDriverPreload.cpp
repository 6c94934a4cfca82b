#include "platform/backend/sdl/GlDriverPreload.h"

#include <dlfcn.h>
#include <limits.h>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

// In the order the window loads them: SDL's GL library, the vendor library the GL dispatcher
// picks for a Mesa display, then Mesa's driver from the driver folder beside that library, opened
// the way Mesa opens it. A Mesa release builds its drivers as one file under many names, so the
// software driver's name maps the very code a hardware driver runs on. The handles stay open: the
// window's context holds these libraries for the rest of the run anyway.
void LoadGlLibraries() {
    if (std::getenv("SDL_OPENGL_LIBRARY") || std::getenv("SDL_VIDEO_GL_DRIVER")) return;
    dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    void* vendor = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!vendor || std::getenv("LIBGL_DRIVERS_PATH")) return;
    char origin[PATH_MAX] = {};
    if (dlinfo(vendor, RTLD_DI_ORIGIN, origin) != 0) return;
    dlopen((std::string(origin) + "/dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
}

}  // namespace

GlDriverPreload::GlDriverPreload() : thread_(LoadGlLibraries) {}

GlDriverPreload::~GlDriverPreload() { Join(); }

void GlDriverPreload::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform
