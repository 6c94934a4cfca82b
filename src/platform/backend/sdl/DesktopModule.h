#pragma once
// The desktop backend as a module of its own (libroadbrawl_desktop.so, installed in lib/roadbrawl/,
// beside the executable in a build folder): SDL, GL, OpenAL and the X11 and Wayland libraries under them are loaded only by a
// run that opens a window or takes an offscreen shot. The executable exports the engine the
// module is built against.
//
//   auto* desktop = static_cast<const platform::DesktopModule*>(dlsym(module, platform::kDesktopModuleEntry))();
#include <memory>
#include <string>

#include "platform/backend/sdl/DesktopBackend.h"

namespace platform {

struct DesktopModule {
    std::unique_ptr<Backend> (*createBackend)(const DesktopOptions& options, World& world, std::string* error);
    bool (*shootOffscreen)(World& world, const std::string& path, std::string* error);
};

// The module's file name.
inline constexpr const char* kDesktopModuleFile = "libroadbrawl_desktop.so";
// The name of the module's entry point, a function returning its table.
inline constexpr const char* kDesktopModuleEntry = "rb_desktop_module";

}  // namespace platform

extern "C" const platform::DesktopModule* rb_desktop_module();
