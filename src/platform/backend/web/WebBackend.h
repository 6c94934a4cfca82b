#pragma once
// The browser backend: a WebGL 1 context on the page's canvas drawn by the GlRenderer, OpenAL
// on Web Audio through the same mirror as the desktop, html5 input and tilt, the URL opener,
// the wake lock, and the page's visibility as the application pause. The browser paces frames:
// the page calls the driver's one-frame step from emscripten_set_main_loop.
//
//   auto backend = platform::CreateWebBackend(world, &error);   // null: no WebGL (message says so)
//   auto prefs = platform::CreateWebPrefsStore(std::string(platform::kWebDataDir) + "/prefs.txt");
#include <memory>
#include <string>

#include "platform/backend/Backend.h"

namespace platform {

class World;
class FilePrefsStore;

// Where the page keeps saved progress: an IndexedDB-backed folder, mounted and read before main().
inline constexpr const char* kWebDataDir = "/data";

// The canvas the page draws on (the shell's <canvas id="canvas">).
inline constexpr const char* kWebCanvas = "#canvas";

std::unique_ptr<Backend> CreateWebBackend(World& world, std::string* error);

// The preferences store of the page: the file store's atomic write, then the folder copied to
// IndexedDB (a failed copy is logged), so progress survives a reload or a closed tab.
std::unique_ptr<FilePrefsStore> CreateWebPrefsStore(const std::string& path);

}  // namespace platform
