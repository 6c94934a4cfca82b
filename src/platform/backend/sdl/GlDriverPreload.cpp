#include "platform/backend/sdl/GlDriverPreload.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

// Whether the display's GL comes from Mesa as far as the process can tell before it has one: not
// when another vendor library is asked for, nor with NVIDIA's own driver running, nor when Mesa is
// to look for its drivers elsewhere.
bool MesaLikely() {
    const char* vendor = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
    if (vendor && std::string(vendor) != "mesa") return false;
    return !std::getenv("LIBGL_DRIVERS_PATH") && access("/proc/driver/nvidia/version", F_OK) != 0;
}

// In the order the window loads them: SDL's GL library, the vendor library the GL dispatcher
// picks for a Mesa display, then Mesa's driver from the driver folder beside that library, opened
// the way Mesa opens it. A Mesa release builds its drivers as one file under many names, so the
// software driver's name maps the very code a hardware driver runs on. The handles stay open: the
// window's context holds these libraries for the rest of the run anyway.
void LoadGlLibraries(bool mesa) {
    dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    void* vendor = mesa ? dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
    char origin[PATH_MAX] = {};
    if (!vendor || dlinfo(vendor, RTLD_DI_ORIGIN, origin) != 0) return;
    dlopen((std::string(origin) + "/dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
}

}  // namespace

GlDriverPreload::GlDriverPreload() {
    // The environment is read here, on the caller's thread; a GL the user chose is left alone.
    if (std::getenv("SDL_OPENGL_LIBRARY") || std::getenv("SDL_VIDEO_GL_DRIVER")) return;
    thread_ = std::thread(LoadGlLibraries, MesaLikely());
}

GlDriverPreload::~GlDriverPreload() { Join(); }

void GlDriverPreload::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform
