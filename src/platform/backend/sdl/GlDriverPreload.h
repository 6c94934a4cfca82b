#pragma once
// Loads the libraries a window's GL context is going to load, on a thread of its own, while the
// display is being opened. The largest is the driver (under a software driver, with the code
// generator it links: tens of milliseconds to map and relocate), which SDL would otherwise load
// only when the window is made. A library that is missing, or a GL the user chose instead, is left
// to the window to load as it always does.
//
// Libraries load one at a time in a process: start it after SDL's own look-ups (SDL_Init of the
// events opens D-Bus and looks up its functions) so that those do not wait behind the driver.
//
//   SDL_Init(SDL_INIT_EVENTS);
//   platform::GlDriverPreload preload;
//   SDL_InitSubSystem(SDL_INIT_VIDEO);
//   SDL_CreateWindow(..., SDL_WINDOW_OPENGL, ...);   // finds them loaded
//   preload.Join();
#include <thread>

namespace platform {

class GlDriverPreload {
public:
    GlDriverPreload();
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;
    // Waits until the loading is over.
    void Join();

private:
    std::thread thread_;
};

}  // namespace platform
