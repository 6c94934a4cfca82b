#pragma once
// The OpenAL Soft audio device. The engine's AudioSource objects hold the truth (playing, paused,
// position, pitch); once per frame Sync makes OpenAL's sources follow them. Clips are read from
// assets/sounds/NAME.ogg (or .wav) once and kept: when first played, or before, one in a frame that
// read nothing else, for a source that holds it. Without a device it logs one line and does
// nothing, so the game plays on silently with the same engine state.
//
//   platform::AlAudioDevice audio;
//   audio.Open(world.assets());          // false: no device (already logged)
//   ... every frame, after world.AdvanceAudio(dt):
//   audio.Sync(world);
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class AssetCatalog;
class World;

class AlAudioDevice {
public:
    // What OpenAL holds for one engine source (for diagnostics and tests).
    struct SourceView {
        enum class State { Initial, Playing, Paused, Stopped } state = State::Initial;
        float pitch = 1, gain = 1, offsetSeconds = 0;
        bool looping = false;
        std::string clip;
    };

    AlAudioDevice();
    ~AlAudioDevice();
    AlAudioDevice(const AlAudioDevice&) = delete;
    AlAudioDevice& operator=(const AlAudioDevice&) = delete;

    // Opens the default output device; false (after one log line) when there is none.
    bool Open(AssetCatalog& assets);
    bool active() const;
    // Mirrors every audio source of the world's live nodes; sources of destroyed nodes stop.
    void Sync(World& world);
    // Whether the clip's samples are in OpenAL: played once, or decoded ahead for a source that holds it.
    bool HasClip(const std::string& clip) const;
    // OpenAL's view of the engine source with that id; empty when it has no OpenAL source.
    std::optional<SourceView> Inspect(uint64_t sourceId) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
