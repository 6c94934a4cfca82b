#pragma once
// Sound clip files: read into memory for an audio device (a PCM WAV file, 8- or 16-bit, mono or
// stereo, as stored, or an Ogg Vorbis file decoded to 16-bit samples), or timed from their headers.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct PcmClip {
    int channels = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;
    std::vector<uint8_t> data;   // the samples as stored (16-bit little-endian or 8-bit unsigned)
};

// False and a message naming the file when it is missing or not a PCM WAV this reader takes.
bool LoadWavClip(const std::string& path, PcmClip* out, std::string* error);
// The same for an Ogg Vorbis file, decoded whole by stb_vorbis.
bool LoadOggClip(const std::string& path, PcmClip* out, std::string* error);
// LoadOggClip for a path ending in .ogg, else LoadWavClip.
bool LoadSoundClip(const std::string& path, PcmClip* out, std::string* error);

// The duration of a WAV file from its header: sample bytes over the bytes per second it declares.
bool ReadWavLength(const std::string& path, float* seconds);
// The duration of an Ogg Vorbis file from its headers and last page (no decoding).
bool ReadOggLength(const std::string& path, float* seconds);
// ReadOggLength for a path ending in .ogg, else ReadWavLength.
bool ReadSoundClipLength(const std::string& path, float* seconds);

}  // namespace platform
