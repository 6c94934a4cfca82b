#pragma once
// The command-line driver: sets up services and the world, runs frames on a backend, plays a
// script and writes the trace (a FrameLoop run to its end). Returns the process exit status
// (0, 1 failure, 2 bad input). docs/DRIVER.md describes the command line.
#include "app/Options.h"

namespace platform {
class Backend;
}

namespace rb::app {

int Run(const Options& options);

}  // namespace rb::app
