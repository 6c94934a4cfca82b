#pragma once
// The command-line driver: sets up services and the world, runs frames on a backend, plays a
// script and writes the trace. Returns the process exit status (0, 1 failure, 2 bad input).
#include "app/Options.h"

namespace platform {
class Backend;
}

namespace rb::app {

int Run(const Options& options);

}  // namespace rb::app
