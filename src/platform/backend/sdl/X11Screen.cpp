#include "platform/backend/sdl/X11Screen.h"

#include <SDL_syswm.h>

#include <type_traits>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib's calls, taken from the library SDL's X11 driver has loaded: the module links no X library,
// so a run that never opens an X window maps none.
struct Xlib {
    decltype(&XInternAtom) InternAtom = nullptr;
    decltype(&XGetWindowProperty) GetWindowProperty = nullptr;
    decltype(&XFree) Free = nullptr;
    decltype(&XSync) Sync = nullptr;
    decltype(&XSetErrorHandler) SetErrorHandler = nullptr;
};

const Xlib* LoadXlib() {
    static Xlib x;
    static const bool loaded = [] {
        void* lib = SDL_LoadObject("libX11.so.6");   // kept for the process, as SDL keeps it
        if (!lib) return false;
        auto take = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(lib, name));
            return fn != nullptr;
        };
        return take(x.InternAtom, "XInternAtom") && take(x.GetWindowProperty, "XGetWindowProperty") && take(x.Free, "XFree") &&
               take(x.Sync, "XSync") && take(x.SetErrorHandler, "XSetErrorHandler");
    }();
    return loaded ? &x : nullptr;
}

bool xFailed = false;

// A window manager that died leaves its check window's id behind: asking about it is an error,
// which must not end the game (Xlib's default handler exits).
int NoteError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

// The window's property as a list of 32-bit values (windows, atoms), empty when it has none.
std::vector<unsigned long> Property(const Xlib& x, Display* d, Window w, const char* name, Atom type) {
    std::vector<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (x.GetWindowProperty(d, w, x.InternAtom(d, name, False), 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && actual == type && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);   // Xlib hands 32-bit items as longs
        values.assign(items, items + count);
    }
    if (data) x.Free(data);
    return values;
}

}  // namespace
#endif

bool WindowManagerDoesFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    const Xlib* lib = LoadXlib();
    if (!lib) return true;   // cannot ask: trust SDL
    const Xlib& x = *lib;
    Display* d = info.info.x11.display;
    const Window root = DefaultRootWindow(d);
    x.Sync(d, False);
    xFailed = false;
    XErrorHandler previous = x.SetErrorHandler(NoteError);
    // A running EWMH window manager names a check window on the root, which names itself back.
    bool offered = false;
    std::vector<unsigned long> check = Property(x, d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (!check.empty()) {
        std::vector<unsigned long> self = Property(x, d, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        if (!xFailed && !self.empty() && self[0] == check[0]) {
            const Atom fullscreen = x.InternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
            for (unsigned long atom : Property(x, d, root, "_NET_SUPPORTED", XA_ATOM)) offered = offered || atom == fullscreen;
        }
    }
    x.Sync(d, False);
    x.SetErrorHandler(previous);
    return offered && !xFailed;
#else
    (void)window;
    return true;
#endif
}

}  // namespace platform
