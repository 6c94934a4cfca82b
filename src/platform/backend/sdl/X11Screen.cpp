#include "platform/backend/sdl/X11Screen.h"

#include <SDL_syswm.h>

#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool xFailed = false;

// A window manager that died leaves its check window's id behind: asking about it is an error,
// which must not end the game (Xlib's default handler exits).
int NoteError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

// The window's property as a list of 32-bit values (windows, atoms), empty when it has none.
std::vector<unsigned long> Property(Display* d, Window w, const char* name, Atom type) {
    std::vector<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && actual == type && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);   // Xlib hands 32-bit items as longs
        values.assign(items, items + count);
    }
    if (data) XFree(data);
    return values;
}

}  // namespace
#endif

bool WindowManagerDoesFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    const Window root = DefaultRootWindow(d);
    XSync(d, False);
    xFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteError);
    // A running EWMH window manager names a check window on the root, which names itself back.
    bool offered = false;
    std::vector<unsigned long> check = Property(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (!check.empty()) {
        std::vector<unsigned long> self = Property(d, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        if (!xFailed && !self.empty() && self[0] == check[0]) {
            const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
            for (unsigned long atom : Property(d, root, "_NET_SUPPORTED", XA_ATOM)) offered = offered || atom == fullscreen;
        }
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    return offered && !xFailed;
#else
    (void)window;
    return true;
#endif
}

}  // namespace platform
