#pragma once
// The command line of roadbrawl; docs/DRIVER.md describes every option.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/render/ArtSet.h"
#include "platform/render/Camera.h"

namespace rb::app {

struct Options {
    bool headless = false;
    bool fixedStep = false;               // windowed frames of 1/60 s whatever the clock: plays as headless
    int width = 0, height = 0;            // 0: the mode's default
    platform::SafeInsets safeArea;        // --safe-area: screen edges a notch or home indicator covers
    std::optional<double> duration;       // seconds of real time
    std::optional<uint32_t> seed;         // none: see RunSeed
    std::string dataDir;
    std::string configFile;
    std::string scriptFile;
    std::string traceFile;
    std::string assetDir;                 // empty: the folder beside the executable
    std::string recordFile;               // the session's replay, written when the run ends
    std::string replayFile;               // a recorded session to play back and check
    std::optional<platform::ArtSet> art;  // --art: the atlas set drawn; none: the one the view needs
    bool help = false;
};

// Parses argv; false with a message for a bad option.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error);
const char* Usage();

// The seed of the run's random source: --seed when given; else 1 headless, so a script replays
// the same game; else a fresh one (the system's entropy, or the clock), so each session meets
// new traffic.
uint32_t RunSeed(const Options& options);

}  // namespace rb::app
