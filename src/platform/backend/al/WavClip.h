#pragma once
// Reads a PCM WAV file (8- or 16-bit, mono or stereo) into memory for an audio device.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct WavClip {
    int channels = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;
    std::vector<uint8_t> data;   // the samples as stored (16-bit little-endian or 8-bit unsigned)
};

// False and a message naming the file when it is missing or not a PCM WAV this reader takes.
bool LoadWavClip(const std::string& path, WavClip* out, std::string* error);

}  // namespace platform
