#pragma once
// Loads a module of the game (a shared library in lib/roadbrawl/ of the install, or beside the
// executable in a build folder) once, and hands out its entry table; the desktop backend and the network services come this way, so a run maps
// their outside libraries only when it uses them.
#include <string>

namespace rb::app {

// Whether FILE is where the game looks for its modules.
bool ModuleInstalled(const char* file);
// The table its entry point returns; nullptr and a message naming the file when it cannot load.
const void* LoadModule(const char* file, const char* entry, std::string* error);

}  // namespace rb::app
