// Writing and reading the 16-bit PCM mono WAV files the game plays.
#pragma once

#include "Synth.h"

#include <string>

namespace sfx {

// Writes `samples` (range -1..1, clamped) as 16-bit PCM mono at kSampleRate. On failure returns
// false and puts the reason into `error`.
bool writeWav(const std::string& path, const Buffer& samples, std::string& error);

// Reads a file written by writeWav (16-bit PCM mono) back into floats. On failure returns false
// and puts the reason into `error`; `sampleRate` receives the file's rate.
bool readWav(const std::string& path, Buffer& samples, int& sampleRate, std::string& error);

}  // namespace sfx
