#pragma once
// What only the X server can say about the game window. SDL asks the window manager for
// fullscreen and takes the screen's size as the window's at once; on an X server with no window
// manager nobody carries the request out, so the window keeps its size while SDL reports the
// screen's, and the picture is laid out for a window that is not there.
//
//   if (!platform::WindowManagerDoesFullscreen(window)) { /* cover the screen with the window */ }
#include <SDL.h>

namespace platform {

// False when the window is an X window and no running window manager offers fullscreen
// (_NET_WM_STATE_FULLSCREEN in its _NET_SUPPORTED list); true elsewhere (Wayland, other systems).
bool WindowManagerDoesFullscreen(SDL_Window* window);

}  // namespace platform
