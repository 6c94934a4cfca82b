// The WAV header rules the clip loader and the clip timer share: chunks are walked the same way
// for both, and a broken header is refused by both.
#include "platform/audio/ClipFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Builds small WAV files as byte strings, writes each to one temporary path and gives that path to
// both LoadWavClip and ReadSoundClipLength. The number helpers write the low byte first, Chunk
// puts an id and a size before a body, and Wav wraps the chunks in the outer header. Each table
// row states what the loader must report and what length the timer must read, or that the length
// is not checked.
std::string U32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string U16(uint16_t v) { return {char(v), char(v >> 8)}; }

// UINT32_MAX stands for "declare the real size", so a case that lies about its size has to pass
// another value. Only the size field changes; padding follows the real body, so "abc" declares 3
// and occupies 4 bytes.
std::string Chunk(const std::string& id, const std::string& body, uint32_t declared = UINT32_MAX) {
    std::string c = id + U32(declared == UINT32_MAX ? static_cast<uint32_t>(body.size()) : declared) + body;
    if (body.size() & 1) c += '\0';  // pad byte
    return c;
}

// A format chunk body: format tag, channels, rate, bits; extra bytes make an odd-sized chunk.
std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& extra = "") {
    // Bytes per sample frame: 1 channel of 16 bits gives 2, and 2 channels of 24 bits give 6. At
    // 8000 Hz the former makes 16000 bytes a second, the length of kSamples.
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    return U16(format) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) + U16(bits) + extra;
}

std::string Wav(const std::string& chunks) { return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

const std::string kSamples(16000, '\x10');   // one second of 16-bit mono at 8000 Hz

TEST(ClipFile, WavHeadersAreReadAlikeForLoadingAndTiming) {
    // NaN equals nothing, itself included, so the loop has to recognise it with isnan.
    const float kNotChecked = NAN, kRefused = -1;
    struct Case {
        const char* what;
        std::string bytes;
        const char* loadError;   // "" when the clip loads
        float seconds;           // what the timer reads
    };
    // The format body is 16 bytes without extras, so cutting it to 14 drops the bits field. The
    // last row declares 16000 bytes of samples and supplies 100.
    const Case cases[] = {
        {"plain", Wav(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("data", kSamples)), "", 1.0f},
        {"odd-sized chunk before the format", Wav(Chunk("LIST", "abc") + Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("data", kSamples)), "", 1.0f},
        {"odd-sized format chunk and its pad byte", Wav(Chunk("fmt ", Fmt(1, 1, 8000, 16, "x")) + Chunk("data", kSamples)), "", 1.0f},
        {"format chunk claiming 4 GiB", Wav(Chunk("fmt ", Fmt(1, 1, 8000, 16), 0xFFFFFFF0u) + Chunk("data", kSamples)),
         "broken format chunk", kRefused},
        {"format chunk too short", Wav(Chunk("fmt ", Fmt(1, 1, 8000, 16).substr(0, 14)) + Chunk("data", kSamples)),
         "broken format chunk", kRefused},
        {"data before the format", Wav(Chunk("data", kSamples) + Chunk("fmt ", Fmt(1, 1, 8000, 16))),
         "sample data before the format chunk", kRefused},
        {"no data chunk", Wav(Chunk("fmt ", Fmt(1, 1, 8000, 16))), "no sample data", kRefused},
        {"not RIFF", "RIFX" + Wav(Chunk("fmt ", Fmt(1, 1, 8000, 16))).substr(4), "not a WAV file", kRefused},
        {"float samples", Wav(Chunk("fmt ", Fmt(3, 1, 8000, 32)) + Chunk("data", kSamples)), "not PCM", kNotChecked},
        {"24-bit stereo", Wav(Chunk("fmt ", Fmt(1, 2, 8000, 24)) + Chunk("data", kSamples)),
         "unsupported layout (2 channels, 24 bits)", kNotChecked},
        {"samples cut short", Wav(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("data", kSamples.substr(0, 100), 16000)),
         "sample data cut short", kNotChecked},
    };
    const auto path = std::filesystem::temp_directory_path() /
                      ("rb_clipfile_" + std::to_string(::getpid()) + ".wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before the loader opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        platform::PcmClip clip;
        std::string error;
        const bool loaded = platform::LoadWavClip(path.string(), &clip, &error);
        if (*c.loadError == '\0') {
            EXPECT_TRUE(loaded) << error;
            EXPECT_EQ(clip.data.size(), kSamples.size());
            EXPECT_EQ(clip.sampleRate, 8000);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_NE(error.find(path.string() + ": " + c.loadError), std::string::npos) << error;
        }
        if (std::isnan(c.seconds)) continue;
        // Reset for each case, so a length read from an earlier file cannot pass for this one's.
        float seconds = kRefused;
        platform::ReadSoundClipLength(path.string(), &seconds);
        EXPECT_EQ(seconds, c.seconds);
    }
    std::filesystem::remove(path);
}

// An Ogg file is timed from its pages: anything that is not an Ogg Vorbis stream with a last
// page that says where it ends is refused, not timed at zero or at a wild length.
TEST(ClipFile, OggLengthIsRefusedForFilesThatAreNotWholeVorbisStreams) {
    auto page = [](uint8_t type, uint64_t granule, const std::string& body) {
        std::string p = "OggS" + std::string(1, '\0') + std::string(1, char(type)) + U32(uint32_t(granule)) +
                        U32(uint32_t(granule >> 32)) + U32(1) + U32(0) + U32(0) + std::string(1, char(1)) +
                        std::string(1, char(body.size())) + body;
        return p;
    };
    const std::string ident = "\x01vorbis" + U32(0) + std::string(1, char(1)) + U32(8000) + std::string(13, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        float seconds;   // kRefused when refused
    };
    const float kRefused = -7;
    const Case cases[] = {
        {"a whole stream", page(2, 0, ident) + page(4, 16000, "x"), 2.0f},
        {"not Ogg at all", "RIFF" + std::string(60, '\0'), kRefused},
        {"an Ogg stream of another codec", page(2, 0, "\x80theora" + std::string(20, '\0')) + page(4, 16000, "x"), kRefused},
        {"cut before any page with a position", page(2, 0, ident) + page(0, ~uint64_t{0}, "x"), kRefused},
        {"a header and nothing else", page(2, 0, ident).substr(0, 30), kRefused},
    };
    const auto path = std::filesystem::temp_directory_path() / ("rb_clipfile_" + std::to_string(::getpid()) + ".ogg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        float seconds = kRefused;
        EXPECT_EQ(platform::ReadOggLength(path.string(), &seconds), c.seconds != kRefused);
        EXPECT_EQ(seconds, c.seconds);
    }
    std::filesystem::remove(path);
}

}  // namespace
