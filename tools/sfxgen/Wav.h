// Writing the 16-bit PCM mono WAV files the game's clips are made from (the engine's clip reader,
// platform/audio/ClipFile.h, reads them).
#pragma once

#include "Synth.h"

#include <string>

namespace sfx {

// Writes `samples` (range -1..1, clamped) as 16-bit PCM mono at kSampleRate. On failure returns
// false and puts the reason into `error`.
bool writeWav(const std::string& path, const Buffer& samples, std::string& error);

}  // namespace sfx
