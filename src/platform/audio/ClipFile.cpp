#include "platform/audio/ClipFile.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform {

namespace {
uint32_t Le32(const char* p) {
    return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) | (static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24);
}
uint16_t Le16(const char* p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}
}  // namespace

bool LoadWavClip(const std::string& path, PcmClip* out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be read (the sound generator makes it at build time; rebuild)");
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    bool haveFmt = false;
    PcmClip clip;
    while (in) {
        char head[8];
        if (!in.read(head, 8)) break;
        uint32_t size = Le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16 || size > 1024) return fail("broken format chunk");
            std::string fmt(size, '\0');
            if (!in.read(fmt.data(), size)) return fail("broken format chunk");
            if (Le16(fmt.data()) != 1) return fail("not PCM (only uncompressed WAV is played)");
            clip.channels = Le16(fmt.data() + 2);
            clip.sampleRate = static_cast<int>(Le32(fmt.data() + 4));
            clip.bitsPerSample = Le16(fmt.data() + 14);
            haveFmt = true;
            if (size & 1) in.seekg(1, std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFmt) return fail("sample data before the format chunk");
            if ((clip.channels != 1 && clip.channels != 2) || (clip.bitsPerSample != 8 && clip.bitsPerSample != 16) ||
                clip.sampleRate <= 0)
                return fail("unsupported layout (" + std::to_string(clip.channels) + " channels, " +
                            std::to_string(clip.bitsPerSample) + " bits); use 8- or 16-bit mono or stereo");
            if (size > (256u << 20)) return fail("sample data too large");
            clip.data.resize(size);
            if (!in.read(reinterpret_cast<char*>(clip.data.data()), size)) return fail("sample data cut short");
            size_t frame = static_cast<size_t>(clip.channels * clip.bitsPerSample / 8);
            clip.data.resize(clip.data.size() / frame * frame);
            *out = std::move(clip);
            return true;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    return fail("no sample data");
}

bool LoadOggClip(const std::string& path, PcmClip* out, std::string* error) {
    if (!std::ifstream(path).good()) {
        if (error) *error = path + ": cannot be read (the build makes it from the generated clips; rebuild)";
        return false;
    }
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
    if (frames <= 0 || !samples || (channels != 1 && channels != 2) || rate <= 0) {
        std::free(samples);
        if (error) *error = path + ": not an Ogg Vorbis clip this reader can decode (mono or stereo)";
        return false;
    }
    PcmClip clip;
    clip.channels = channels;
    clip.bitsPerSample = 16;
    clip.sampleRate = rate;
    clip.data.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels) * 2);
    std::memcpy(clip.data.data(), samples, clip.data.size());
    std::free(samples);
    *out = std::move(clip);
    return true;
}

bool LoadSoundClip(const std::string& path, PcmClip* out, std::string* error) {
    const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    return ogg ? LoadOggClip(path, out, error) : LoadWavClip(path, out, error);
}

}  // namespace platform
