// The OpenAL mirror against OpenAL Soft's wave-file backend: engine audio states reach OpenAL for
// real (play, delayed play, pause and resume, pitch, stop, destroyed nodes), and samples come out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/ClipFile.h"
#include "platform/backend/al/AlAudioDevice.h"
#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"

namespace {

using View = platform::AlAudioDevice::SourceView;

class AudioMirror : public ::testing::Test {
protected:
    void SetUp() override {
        // OpenAL Soft reads its configuration once per process: every test here uses the wave
        // writer (a real mixer writing to a file), each process its own file.
        std::string base = ::testing::TempDir() + "rb_audio_" + std::to_string(::getpid());
        conf_ = base + ".conf";
        wav_ = base + ".wav";
        // Mono at the clips' own rate, undithered: a recorded sample is the clip's sample times the gain.
        std::ofstream(conf_) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=mono\nfrequency=44100\n"
                                "dither=false\n[wave]\nfile=" << wav_ << "\n";
        ::setenv("ALSOFT_CONF", conf_.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        if (!audio_->Open(assets_)) GTEST_SKIP() << "OpenAL Soft's wave backend is not available here";
        node_ = world_.CreateNode("car");
        node_->audio.resize(1);
        source().clip = "engine_loop";
        source().loop = true;
        std::string error;
        source().clipLength = assets_.ClipLength("engine_loop", &error);
        ASSERT_GT(source().clipLength, 0) << error;
    }
    void TearDown() override {
        std::remove(conf_.c_str());
        std::remove(wav_.c_str());
    }

    platform::AudioSource& source() { return node_->audio[0]; }
    // One frame as the desktop backend runs it: the engine's clock, then the mirror.
    void Frame(float dt = 1.0f / 60) {
        world_.AdvanceAudio(dt);
        audio_->Sync(world_);
    }
    View Inspect() {
        auto v = audio_->Inspect(source().id());
        EXPECT_TRUE(v.has_value());
        return v.value_or(View{});
    }

    platform::AssetCatalog assets_{RB_ASSET_DIR};
    platform::BehaviourRegistry registry_;
    platform::World world_{assets_, registry_};
    std::unique_ptr<platform::AlAudioDevice> audio_ = std::make_unique<platform::AlAudioDevice>();
    platform::SceneNode* node_ = nullptr;
    std::string conf_, wav_;
};

// The 16-bit samples of the first channel of a recorded or clip WAV file, and its channel count.
std::vector<int16_t> Samples(const std::string& path, int* channels) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    *channels = bytes.size() > 24 ? static_cast<uint8_t>(bytes[22]) : 0;
    size_t data = bytes.find("data", 12);
    std::vector<int16_t> out;
    if (data == std::string::npos || *channels <= 0) return out;
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2 * static_cast<size_t>(*channels))
        out.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return out;
}

double PeakDb(const std::vector<int16_t>& s, size_t from, size_t count) {
    int peak = 1;
    for (size_t i = from; i < s.size() && i < from + count; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return 20 * std::log10(peak / 32768.0);
}

// The first and the last sample louder than the quietest step of the mixer's noise floor.
std::pair<size_t, size_t> Audible(const std::vector<int16_t>& s) {
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(static_cast<int>(s[i])) > 8) {
            first = std::min(first, i);
            last = i;
        }
    return {first, last};
}

}  // namespace

TEST_F(AudioMirror, PlayPausePitchAndStopReachOpenAl) {
    Frame();
    EXPECT_FALSE(audio_->Inspect(source().id())) << "a source that never played needs no OpenAL source";
    source().setPitch(1.5f);
    source().volume = 0.25f;
    source().Play();
    Frame();
    View v = Inspect();
    EXPECT_EQ(v.state, View::State::Playing);
    EXPECT_FLOAT_EQ(v.pitch, 1.5f);
    EXPECT_FLOAT_EQ(v.gain, 0.25f);
    EXPECT_TRUE(v.looping);
    EXPECT_EQ(v.clip, "engine_loop");

    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Frame();
    source().Pause();
    Frame();
    View paused = Inspect();
    EXPECT_EQ(paused.state, View::State::Paused);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FLOAT_EQ(Inspect().offsetSeconds, paused.offsetSeconds) << "a paused source holds its place";

    source().Play();   // resumes where it was
    source().setPitch(0.8f);
    Frame();
    View resumed = Inspect();
    EXPECT_EQ(resumed.state, View::State::Playing);
    EXPECT_FLOAT_EQ(resumed.pitch, 0.8f);
    EXPECT_GE(resumed.offsetSeconds, paused.offsetSeconds);

    source().Stop();
    Frame();
    EXPECT_EQ(Inspect().state, View::State::Stopped);
}

// Clips a scene holds are decoded before they first play, one in a frame that decoded nothing
// else, so a button's first sound does not lengthen the frame it was tapped in.
TEST_F(AudioMirror, ClipsNotYetPlayedAreDecodedAheadOneAQuietFrame) {
    platform::SceneNode* button = world_.CreateNode("button");
    button->audio.resize(2);
    button->audio[0].clip = "click";
    button->audio[1].clip = "boom";
    source().Play();
    Frame();   // decodes the engine's clip for its start, and nothing more
    EXPECT_TRUE(audio_->HasClip("engine_loop"));
    EXPECT_FALSE(audio_->HasClip("click"));
    EXPECT_FALSE(audio_->HasClip("boom"));
    Frame();
    EXPECT_TRUE(audio_->HasClip("click")) << "the first clip held and not played is decoded ahead";
    EXPECT_FALSE(audio_->HasClip("boom")) << "one a frame";
    Frame();
    EXPECT_TRUE(audio_->HasClip("boom"));
    button->audio[0].Play();
    Frame();
    EXPECT_EQ(audio_->Inspect(button->audio[0].id()).value_or(View{}).state, View::State::Playing);
}

TEST_F(AudioMirror, DelayedPlayStartsWhenTheEngineSaysAndRestartsRewind) {
    source().Play();
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Frame();
    float before = Inspect().offsetSeconds;
    EXPECT_GT(before, 0.05f);

    source().PlayDelayed(0.1f);
    Frame(0.05f);
    EXPECT_EQ(Inspect().state, View::State::Stopped) << "silent while the delay runs";
    Frame(0.06f);
    View started = Inspect();
    EXPECT_EQ(started.state, View::State::Playing);
    EXPECT_LT(started.offsetSeconds, before) << "a new start plays from the beginning";

    // The node goes: its sound stops and the OpenAL source is given back.
    world_.Destroy(node_);
    world_.Step(1.0 / 60);
    audio_->Sync(world_);
    EXPECT_TRUE(world_.FindNodes("car", false).empty());
}

TEST_F(AudioMirror, SamplesReachTheOutput) {
    source().Play();
    for (int i = 0; i < 20; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    audio_.reset();   // closing the device finishes the file
    std::ifstream in(wav_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 80u + 4000u);
    ASSERT_EQ(bytes[34], 16) << "16-bit samples, as configured";
    size_t loud = 0;
    for (size_t i = 80; i + 1 < bytes.size(); i += 2) {
        int16_t s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (s > 300 || s < -300) ++loud;
    }
    EXPECT_GT(loud, 1000u) << "the engine clip is audible in the mix";
}

TEST_F(AudioMirror, AOneShotStartedInAFrameIsHeardFromItsBeginningToItsEnd) {
    // The click's attack is its loudest part: its first 10 ms hold the clip's own peak.
    // The samples the device is given: the click's file as the engine decodes it.
    platform::PcmClip file;
    std::string loadError;
    ASSERT_TRUE(platform::LoadSoundClip(assets_.ClipPath("click"), &file, &loadError)) << loadError;
    ASSERT_EQ(file.channels, 1);
    ASSERT_EQ(file.bitsPerSample, 16);
    std::vector<int16_t> clip(file.data.size() / 2);
    std::memcpy(clip.data(), file.data.data(), clip.size() * 2);
    const size_t tenMs = 441;
    const double clipPeak = PeakDb(clip, 0, clip.size());
    const size_t clipSound = Audible(clip).second - Audible(clip).first;

    struct Case {
        const char* what;
        float frame;   // seconds per frame
        float delay;   // 0: Play, else PlayDelayed
    };
    const Case cases[] = {
        {"started in a 60 fps frame", 1.0f / 60, 0},
        {"started in a frame longer than the click", 0.1f, 0},
        {"started after a delay that ends part-way through a frame", 1.0f / 60, 0.035f},
    };
    // One recording per case (a failed assertion ends only its own case).
    auto check = [&](const Case& c) {
        audio_ = std::make_unique<platform::AlAudioDevice>();   // a fresh recording
        ASSERT_TRUE(audio_->Open(assets_));
        source().clip = "click";
        source().loop = false;
        std::string error;
        source().clipLength = assets_.ClipLength("click", &error);
        ASSERT_GT(source().clipLength, 0) << error;
        Frame(c.frame);
        if (c.delay > 0) source().PlayDelayed(c.delay);
        else source().Play();
        // Frames as the desktop runs them, in real time, until well after the click.
        for (float t = 0; t < 0.3f; t += c.frame) {
            Frame(c.frame);
            std::this_thread::sleep_for(std::chrono::duration<float>(c.frame));
        }
        EXPECT_FALSE(source().isPlaying());
        audio_.reset();   // closing the device finishes the file

        int channels = 0;
        std::vector<int16_t> rec = Samples(wav_, &channels);
        ASSERT_EQ(channels, 1) << "the wave writer records in mono, as configured";
        auto [onset, end] = Audible(rec);
        ASSERT_LT(onset, rec.size()) << "the click was never heard";
        EXPECT_NEAR(PeakDb(rec, onset, tenMs), clipPeak, 1.0) << "the first 10 ms as recorded";
        EXPECT_GE(end - onset + tenMs / 10, clipSound) << "the click plays to its end";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}
