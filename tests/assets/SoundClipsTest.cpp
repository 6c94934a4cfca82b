// Checks the generated sound clips the way a player would notice faults: a clip is missing,
// silent, clipped, clicks at its loop point, or the start jingle no longer fits its 4-second slot.
#include "Clips.h"
#include "Wav.h"
#include "platform/audio/ClipFile.h"
#include "platform/render/AssetCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

const std::set<std::string> kGameClips = {
    "count1", "count2", "engine_loop", "petrol_pickup", "impact", "brake", "start_jingle",
    "boom", "petrol_low", "pass_round", "gameover", "click", "superman", "truck_engine"};

const std::set<std::string> kLoops = {"engine_loop", "truck_engine"};

// A 16-bit clip's first channel as floats in -1..1.
sfx::Buffer Samples(const platform::PcmClip& clip) {
    sfx::Buffer out(clip.data.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        int16_t s16 = 0;
        std::memcpy(&s16, clip.data.data() + 2 * i, 2);
        out[i] = s16 / 32768.0f;
    }
    return out;
}

// A generated WAV read as the game reads a clip; it must be 16-bit PCM mono.
bool ReadMaster(const std::string& path, sfx::Buffer& samples, int& rate, std::string& error) {
    platform::PcmClip clip;
    if (!platform::LoadWavClip(path, &clip, &error)) return false;
    if (clip.channels != 1 || clip.bitsPerSample != 16) {
        error = path + " is not 16-bit PCM mono";
        return false;
    }
    samples = Samples(clip);
    rate = clip.sampleRate;
    return true;
}

TEST(SoundClips, TableHoldsExactlyTheGameClipsWithTheirLoopFlags) {
    std::set<std::string> names;
    for (const sfx::ClipSpec& c : sfx::clipTable()) {
        names.emplace(c.name);
        EXPECT_EQ(c.loop, kLoops.count(std::string(c.name)) == 1) << c.name;
    }
    EXPECT_EQ(names, kGameClips);
}

TEST(SoundClips, EveryClipIsAudibleUnclippedAndAsLongAsListed) {
    for (const sfx::ClipSpec& c : sfx::clipTable()) {
        SCOPED_TRACE(std::string(c.name));
        sfx::Buffer b = sfx::renderClip(c);
        ASSERT_FALSE(b.empty());
        EXPECT_NEAR(b.size() / double(sfx::kSampleRate), c.seconds, 0.01);
        double peakDb = 20.0 * std::log10(sfx::peakOf(b));
        EXPECT_LT(peakDb, -2.5) << "too close to full scale";
        EXPECT_GT(peakDb, -6.5) << "too quiet next to the other clips";
        EXPECT_GT(20.0 * std::log10(sfx::rmsOf(b)), -30.0) << "nearly silent";
        EXPECT_LT(std::fabs(sfx::meanOf(b)), 0.005) << "DC offset";
        for (float s : b) ASSERT_TRUE(std::isfinite(s));
    }
}

TEST(SoundClips, LoopsJoinWithoutAStep) {
    for (const sfx::ClipSpec& c : sfx::clipTable()) {
        if (!c.loop) continue;
        SCOPED_TRACE(std::string(c.name));
        sfx::Buffer b = sfx::renderClip(c);
        // The jump from the last sample back to the first must be no larger than the clip's
        // ordinary sample-to-sample steps.
        double maxStep = 0.0;
        for (std::size_t i = 1; i < b.size(); ++i) maxStep = std::max(maxStep, double(std::fabs(b[i] - b[i - 1])));
        EXPECT_LE(std::fabs(b.front() - b.back()), maxStep * 1.05);
        EXPECT_LT(std::fabs(b.front() - b.back()), 0.1);
    }
}

TEST(SoundClips, OneShotsStartAndEndQuietly) {
    for (const sfx::ClipSpec& c : sfx::clipTable()) {
        if (c.loop) continue;
        SCOPED_TRACE(std::string(c.name));
        sfx::Buffer b = sfx::renderClip(c);
        EXPECT_LT(std::fabs(b.back()), 0.01) << "ends with a click";
        EXPECT_LT(std::fabs(b.front()), 0.05) << "starts with a click";
    }
}

TEST(SoundClips, StartJingleLastsAboutFourSeconds) {
    const sfx::ClipSpec* jingle = sfx::findClip("start_jingle");
    ASSERT_NE(jingle, nullptr);
    sfx::Buffer b = sfx::renderClip(*jingle);
    EXPECT_NEAR(b.size() / double(sfx::kSampleRate), 4.0, 0.05);
}

TEST(SoundClips, WavFileRoundTripsAsSixteenBitMono) {
    const sfx::ClipSpec* click = sfx::findClip("click");
    ASSERT_NE(click, nullptr);
    sfx::Buffer b = sfx::renderClip(*click);
    auto path = std::filesystem::temp_directory_path() / "rb_sfx_roundtrip.wav";
    std::string error;
    ASSERT_TRUE(sfx::writeWav(path.string(), b, error)) << error;
    sfx::Buffer back;
    int rate = 0;
    ASSERT_TRUE(ReadMaster(path.string(), back, rate, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(rate, 44100);
    ASSERT_EQ(back.size(), b.size());
    for (std::size_t i = 0; i < b.size(); ++i) ASSERT_NEAR(back[i], b[i], 1.0 / 16000.0);
}

#ifdef RB_ASSET_DIR
// The masters the build generated: present, readable, and the same clips as the table.
TEST(SoundClips, BuildWroteEveryClipFile) {
    for (const std::string& name : kGameClips) {
        SCOPED_TRACE(name);
        std::string path = std::string(RB_SOUND_MASTER_DIR) + "/" + name + ".wav";
        sfx::Buffer b;
        int rate = 0;
        std::string error;
        ASSERT_TRUE(ReadMaster(path, b, rate, error)) << error << " (build the rb_assets target first)";
        EXPECT_EQ(rate, 44100);
        EXPECT_GT(sfx::rmsOf(b), 0.003);
        EXPECT_LT(sfx::peakOf(b), 0.99);
    }
}

// The game plays the compressed clips: each must last exactly as long as its master (the engine's
// timing, and so every trace, depends on it) and still sound like it.
TEST(SoundClips, CompressedClipsKeepTheMastersLengthAndSound) {
    platform::AssetCatalog assets(RB_ASSET_DIR);
    for (const std::string& name : kGameClips) {
        SCOPED_TRACE(name);
        const std::string master = std::string(RB_SOUND_MASTER_DIR) + "/" + name + ".wav";
        float masterLength = 0;
        ASSERT_TRUE(platform::ReadWavLength(master, &masterLength));
        const std::string path = assets.ClipPath(name);
        ASSERT_EQ(std::filesystem::path(path).extension(), ".ogg") << path;
        std::string error;
        EXPECT_EQ(assets.ClipLength(name, &error), masterLength) << error;

        platform::PcmClip decoded;
        ASSERT_TRUE(platform::LoadSoundClip(path, &decoded, &error)) << error;
        sfx::Buffer want;
        int rate = 0;
        ASSERT_TRUE(ReadMaster(master, want, rate, error)) << error;
        ASSERT_EQ(decoded.channels, 1);
        EXPECT_EQ(decoded.sampleRate, rate);
        ASSERT_EQ(decoded.data.size() / 2, want.size()) << "decoded sample count differs from the master";
        // A perceptual codec does not keep the waveform of noisy clips, so compare what a player
        // hears: the loudness of every 50 ms the master is audible in, and no clipping.
        const sfx::Buffer got = Samples(decoded);
        const std::size_t window = static_cast<std::size_t>(rate) / 20;
        for (std::size_t at = 0; at + window <= want.size(); at += window) {
            const sfx::Buffer a(want.begin() + long(at), want.begin() + long(at + window));
            const sfx::Buffer b(got.begin() + long(at), got.begin() + long(at + window));
            if (sfx::rmsOf(a) < 0.01) continue;
            EXPECT_NEAR(20.0 * std::log10(sfx::rmsOf(b) / sfx::rmsOf(a)), 0.0, 1.0) << "at " << at << " samples";
        }
        EXPECT_LT(sfx::peakOf(got), 0.99) << "clips after decoding";
        if (kLoops.count(name)) {
            EXPECT_LT(std::fabs(got.front() - got.back()), 0.1) << "clicks at the loop point";
        }
    }
}

// A clip given as a WAV (no .ogg beside it) is still found and timed.
TEST(SoundClips, CatalogFallsBackToAWavClip) {
    const auto dir = std::filesystem::temp_directory_path() / "rb_wav_fallback";
    std::filesystem::create_directories(dir / "sounds");
    std::filesystem::copy_file(std::string(RB_SOUND_MASTER_DIR) + "/click.wav", dir / "sounds" / "click.wav",
                               std::filesystem::copy_options::overwrite_existing);
    platform::AssetCatalog assets(dir.string());
    std::string error;
    const float length = assets.ClipLength("click", &error);
    float masterLength = 0;
    ASSERT_TRUE(platform::ReadWavLength(std::string(RB_SOUND_MASTER_DIR) + "/click.wav", &masterLength));
    EXPECT_EQ(length, masterLength) << error;
    EXPECT_LT(assets.ClipLength("missing", &error), 0);
    EXPECT_NE(error.find("missing"), std::string::npos);
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
