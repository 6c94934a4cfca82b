// The game's sound clips: one entry per clip with its name, whether it loops and how it is made.
// The build runs sfxgen, which renders every entry into <build>/assets/sounds/NAME.wav.
#pragma once

#include "Synth.h"

#include <string_view>
#include <vector>

namespace sfx {

struct ClipSpec {
    std::string_view name;  // clip name = file name without .wav
    bool loop;              // true: the clip is made to repeat without a seam
    double seconds;         // the clip's length
    double peakDb;          // peak level after normalising, in dBFS
    Buffer (*render)();     // raw synthesis, before normalising
};

// Every clip of the game, in a fixed order.
const std::vector<ClipSpec>& clipTable();

// Renders one clip completely: synthesis, DC removal, then normalising to its peak level.
Buffer renderClip(const ClipSpec& spec);

// The entry of that name, or nullptr.
const ClipSpec* findClip(std::string_view name);

}  // namespace sfx
