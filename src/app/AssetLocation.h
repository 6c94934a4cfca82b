#pragma once
// Where the baked assets are when --assets is not given: found from the executable's own place,
// so an installed game and one run from its build folder both work, and no build path is kept.
#include <string>

namespace rb::app {

// <bin>/../share/roadbrawl when installed, else <build>/assets in a build folder (<bin> is the
// folder of the executable, or of roadbrawl.js for the node build): the first that
// holds config.json. Empty when neither does; *looked then lists the folders tried.
std::string FindAssetDir(std::string* looked);

}  // namespace rb::app
