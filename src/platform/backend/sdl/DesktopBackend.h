#pragma once
// The desktop backend: an SDL2 window with an OpenGL ES 2.0 context, the GlRenderer, OpenAL
// sound, mouse/touch/keyboard/sensor input, the URL opener and frame pacing.
//
//   auto backend = platform::CreateDesktopBackend(platform::DesktopOptions{540, 960}, world, &error);
//   if (!backend) fail(error);                       // no display, no GL context, no font...
//   // headless runs instead install offscreen screenshots before reading the script:
//   platform::InstallOffscreenShots();
#include <chrono>
#include <memory>
#include <string>

#include "platform/backend/Backend.h"

namespace platform {

class World;

struct DesktopOptions {
    int width = 540, height = 960;   // window size in SDL window coordinates
    // The game's start, from which the log counts the first frame's time (not the process's:
    // a script that builds the game and then execs it is the same process).
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Opens the game window; nullptr and a message on failure. While it lives it is also the
// process's URL opener (Services::urls).
std::unique_ptr<Backend> CreateDesktopBackend(const DesktopOptions& options, World& world, std::string* error);

// Lets headless runs take `shot FILE`: the first shot starts the offscreen renderer.
void InstallOffscreenShots();
// One such shot: the world's frame at its camera's screen size, written as a PNG.
bool ShootOffscreen(World& world, const std::string& path, std::string* error);

}  // namespace platform
