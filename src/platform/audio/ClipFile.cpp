#include "platform/audio/ClipFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform {

namespace {

// Little-endian, whatever the host's byte order. Each byte goes through uint8_t because a signed
// char of 0x80 or more would spread its sign into the higher bits. Bytes 44 AC 00 00 give 44100.
uint32_t Le32(const char* p) {
    return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) | (static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24);
}
uint16_t Le16(const char* p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}

// The match is case-sensitive and needs at least one character before the ending, so "A.OGG" goes
// to the WAV reader.
bool IsOggPath(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0; }

// What a WAV file's header says about its samples.
struct WavHeader {
    int format = 0;           // 1 for PCM
    int channels = 0;
    int sampleRate = 0;
    uint32_t byteRate = 0;    // bytes per second
    int bitsPerSample = 0;
    uint32_t dataBytes = 0;   // the size of the data chunk
};

// Reads a RIFF WAVE header: the format chunk, then chunks up to the data chunk (others are
// skipped, odd sizes with their pad byte). On success `in` stands at the first sample byte.
bool ReadWavHeader(std::istream& in, WavHeader* h, std::string* why) {
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        *why = "not a WAV file";
        return false;
    }
    bool haveFmt = false;
    char head[8];
    while (in.read(head, 8)) {
        const uint32_t size = Le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            char fmt[1024];
            // The fields read below reach byte 16, so a shorter chunk is refused; the upper limit
            // keeps the read inside the buffer.
            if (size < 16 || size > sizeof fmt || !in.read(fmt, size)) {
                *why = "broken format chunk";
                return false;
            }
            h->format = Le16(fmt);
            h->channels = Le16(fmt + 2);
            h->sampleRate = static_cast<int>(Le32(fmt + 4));
            h->byteRate = Le32(fmt + 8);
            h->bitsPerSample = Le16(fmt + 14);
            haveFmt = true;
            if (size & 1) in.seekg(1, std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFmt) {
                *why = "sample data before the format chunk";
                return false;
            }
            h->dataBytes = size;
            return true;
        } else {
            // The size is widened before the pad is added, so a size near the 32-bit limit cannot
            // wrap. A 5-byte chunk skips 6 bytes.
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
    }
    *why = "no sample data";
    return false;
}

}  // namespace

bool LoadWavClip(const std::string& path, PcmClip* out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be read (the sound generator makes it at build time; rebuild)");
    WavHeader h;
    std::string why;
    if (!ReadWavHeader(in, &h, &why)) return fail(why);
    if (h.format != 1) return fail("not PCM (only uncompressed WAV is played)");
    if ((h.channels != 1 && h.channels != 2) || (h.bitsPerSample != 8 && h.bitsPerSample != 16) || h.sampleRate <= 0)
        return fail("unsupported layout (" + std::to_string(h.channels) + " channels, " +
                    std::to_string(h.bitsPerSample) + " bits); use 8- or 16-bit mono or stereo");
    // The size comes from the file, so it is checked against 256 MiB before memory is reserved for
    // it.
    if (h.dataBytes > (256u << 20)) return fail("sample data too large");
    PcmClip clip;
    clip.channels = h.channels;
    clip.sampleRate = h.sampleRate;
    clip.bitsPerSample = h.bitsPerSample;
    clip.data.resize(h.dataBytes);
    if (!in.read(reinterpret_cast<char*>(clip.data.data()), h.dataBytes)) return fail("sample data cut short");
    const size_t frame = static_cast<size_t>(clip.channels * clip.bitsPerSample / 8);
    // Drops a trailing partial frame: 16-bit stereo has 4-byte frames, so 10 bytes become 8.
    clip.data.resize(clip.data.size() / frame * frame);
    *out = std::move(clip);
    return true;
}

// Uses the header alone: 88200 data bytes at 88200 bytes per second last 1 second. A zero byte
// rate fails rather than dividing by zero, and seconds is written only on success.
bool ReadWavLength(const std::string& path, float* seconds) {
    std::ifstream in(path, std::ios::binary);
    WavHeader h;
    std::string why;
    if (!in || !ReadWavHeader(in, &h, &why) || h.byteRate == 0) return false;
    *seconds = static_cast<float>(h.dataBytes) / static_cast<float>(h.byteRate);
    return true;
}

bool LoadOggClip(const std::string& path, PcmClip* out, std::string* error) {
    if (!std::ifstream(path).good()) {
        if (error) *error = path + ": cannot be read (the build makes it from the generated clips; rebuild)";
        return false;
    }
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
    // The decoder reports failure as a negative count. It allocates the sample buffer with malloc,
    // so both this path and the successful one must free it; freeing null is harmless.
    if (frames <= 0 || !samples || (channels != 1 && channels != 2) || rate <= 0) {
        std::free(samples);
        if (error) *error = path + ": not an Ogg Vorbis clip this reader can decode (mono or stereo)";
        return false;
    }
    PcmClip clip;
    clip.channels = channels;
    clip.bitsPerSample = 16;
    clip.sampleRate = rate;
    // The frame count is per channel, and each sample takes 2 bytes: 1000 stereo frames need 4000
    // bytes.
    clip.data.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels) * 2);
    std::memcpy(clip.data.data(), samples, clip.data.size());
    std::free(samples);
    *out = std::move(clip);
    return true;
}

bool LoadSoundClip(const std::string& path, PcmClip* out, std::string* error) {
    return IsOggPath(path) ? LoadOggClip(path, out, error) : LoadWavClip(path, out, error);
}

// Read from the pages themselves: the first page's packet is the identification header (its
// sample rate at byte 12), and the last page's granule position counts the samples to the end.
// Setting up a decoder for this cost a scene load a few milliseconds a clip.
bool ReadOggLength(const std::string& path, float* seconds) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kPageHeader = 27, kTail = 65536;   // a page is at most 65307 bytes
    char first[kPageHeader + 255 + 16];
    in.seekg(0);
    if (size < kPageHeader || !in.read(first, kPageHeader) || std::memcmp(first, "OggS", 4) != 0) return false;
    const int segments = static_cast<uint8_t>(first[26]);
    if (!in.read(first + kPageHeader, segments + 16) || std::memcmp(first + kPageHeader + segments, "\x01vorbis", 7) != 0) return false;
    const uint32_t rate = Le32(first + kPageHeader + segments + 12);
    const std::streamoff from = std::max<std::streamoff>(0, size - kTail);
    std::string tail(static_cast<size_t>(size - from), '\0');
    in.seekg(from);
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return false;
    uint64_t frames = 0;
    for (size_t at = tail.rfind("OggS"); at != std::string::npos; at = at ? tail.rfind("OggS", at - 1) : std::string::npos) {
        if (at + kPageHeader > tail.size() || tail[at + 4] != 0) continue;   // not a page header, or a later version
        frames = static_cast<uint64_t>(Le32(&tail[at + 6])) | (static_cast<uint64_t>(Le32(&tail[at + 10])) << 32);
        if (frames != ~uint64_t{0}) break;   // a page on which no packet ends has no position
        frames = 0;
    }
    if (frames == 0 || frames > 0xffffffffu || rate == 0) return false;
    // The same division a 16-bit WAV of these samples gives (bytes / bytes per second), so a clip
    // lasts exactly as long in the game whichever file it comes from.
    *seconds = static_cast<float>(frames) / static_cast<float>(rate);
    return true;
}

bool ReadSoundClipLength(const std::string& path, float* seconds) {
    return IsOggPath(path) ? ReadOggLength(path, seconds) : ReadWavLength(path, seconds);
}

}  // namespace platform
