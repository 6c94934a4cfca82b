#pragma once
// The command line of roadbrawl; docs/DRIVER.md describes every option.
#include <cstdint>
#include <optional>
#include <string>

namespace rb::app {

struct Options {
    bool headless = false;
    bool fixedStep = false;               // windowed frames of 1/60 s whatever the clock: plays as headless
    int width = 0, height = 0;            // 0: the mode's default
    std::optional<double> duration;       // seconds of real time
    uint32_t seed = 1;
    std::string dataDir;
    std::string configFile;
    std::string scriptFile;
    std::string traceFile;
    std::string assetDir;                 // empty: the folder beside the executable
    std::string recordFile;               // the session's replay, written when the run ends
    std::string replayFile;               // a recorded session to play back and check
    bool help = false;
};

// Parses argv; false with a message for a bad option.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error);
const char* Usage();

}  // namespace rb::app
