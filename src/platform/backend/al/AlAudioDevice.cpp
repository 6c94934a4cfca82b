#include "platform/backend/al/AlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "platform/audio/ClipFile.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"

namespace platform {

namespace {

// Without a sound card, opening the device has ALSA's library print each step of its failed
// search (eight lines) and OpenAL one more: the game says it in one line of its own instead.
// Someone who sets ALSOFT_LOGLEVEL asks for all of it and gets it.
bool UserWantsOpenAlLog() {
    static const bool wants = std::getenv("ALSOFT_LOGLEVEL") != nullptr;
    return wants;
}

// Silences ALSA's error printing while it lives, through the same library OpenAL loads.
class QuietAlsa {
public:
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    QuietAlsa() {
        if (UserWantsOpenAlLog()) return;
        alsa_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (alsa_) setHandler_ = reinterpret_cast<SetHandler>(dlsym(alsa_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&Silent);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr);   // ALSA's own handler again
        if (alsa_) dlclose(alsa_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
    using SetHandler = int (*)(Handler);
    static void Silent(const char*, int, const char*, int, const char*, ...) {}
    void* alsa_ = nullptr;
    SetHandler setHandler_ = nullptr;
#endif
};

}  // namespace

struct AlAudioDevice::Impl {
    struct Mirror {
        ALuint source = 0;
        std::string clip;
        bool bound = false;        // a clip (or none) has been given to the source
        bool hasBuffer = false;
        uint32_t serial = 0;       // the engine start this source last played
        float pitch = -1, gain = -1;
        int looping = -1;
        long seen = 0;
    };

    AssetCatalog* assets = nullptr;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::unordered_map<std::string, ALuint> buffers;   // 0: the clip could not be loaded (logged once)
    std::unordered_map<uint64_t, Mirror> mirrors;
    long frame = 0;
    bool sourceLimitLogged = false;
    uint64_t scene = 0;        // the world's scene load last seen
    bool loadedThisFrame = false;

    ALuint Buffer(const std::string& clip) {
        auto it = buffers.find(clip);
        if (it != buffers.end()) return it->second;
        loadedThisFrame = true;
        PcmClip wav;
        std::string err;
        ALuint buf = 0;
        if (!LoadSoundClip(assets->ClipPath(clip), &wav, &err)) {
            Log::Error("audio: clip '" + clip + "' plays silently: " + err);
        } else {
            ALenum format = wav.channels == 1 ? (wav.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                              : (wav.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
            alGetError();
            alGenBuffers(1, &buf);
            alBufferData(buf, format, wav.data.data(), static_cast<ALsizei>(wav.data.size()), wav.sampleRate);
            if (alGetError() != AL_NO_ERROR) {
                Log::Error("audio: OpenAL refused the samples of clip '" + clip + "'; it plays silently");
                alDeleteBuffers(1, &buf);
                buf = 0;
            }
        }
        buffers[clip] = buf;
        return buf;
    }

    void SyncOne(const AudioSource& a, Mirror& m) {
        using S = AudioSource::State;
        S st = a.state();
        // A start the device has not played yet: a source that is playing, or one whose start ran
        // out inside the frame it began in (a long frame, a short clip).
        bool startPending = a.startSerial() != m.serial && (st == S::Playing || (st == S::Stopped && a.ranOut()));
        if (!m.source) {
            if (!startPending) return;   // nothing to hear yet: no OpenAL source needed
            alGetError();
            alGenSources(1, &m.source);
            if (alGetError() != AL_NO_ERROR) {
                m.source = 0;
                if (!sourceLimitLogged) Log::Warning("audio: OpenAL has no free source; some sounds stay silent");
                sourceLimitLogged = true;
                return;
            }
        }
        if (!m.bound || m.clip != a.clip) {
            alSourceStop(m.source);
            ALuint buf = a.clip.empty() ? 0 : Buffer(a.clip);
            alSourcei(m.source, AL_BUFFER, static_cast<ALint>(buf));
            m.clip = a.clip;
            m.hasBuffer = buf != 0;
            m.bound = true;
            // A new clip that is playing starts afresh; a sound that ended before the change stays over.
            startPending = startPending || st == S::Playing;
            m.serial = a.startSerial();
        }
        float gain = std::clamp(a.volume, 0.0f, 1.0f);
        if (gain != m.gain) alSourcef(m.source, AL_GAIN, m.gain = gain);
        // OpenAL takes only positive pitch; a pitch of 0 holds the sound, as the engine's position holds.
        float pitch = std::clamp(a.pitch(), 0.01f, 8.0f);
        if (pitch != m.pitch) alSourcef(m.source, AL_PITCH, m.pitch = pitch);
        int looping = a.loop ? 1 : 0;
        if (looping != m.looping) alSourcei(m.source, AL_LOOPING, m.looping = looping);
        if (!m.hasBuffer) return;

        ALint alState = AL_INITIAL;
        alGetSourcei(m.source, AL_SOURCE_STATE, &alState);
        if (startPending) {
            // Every start plays from the clip's beginning. The engine's position already counts this
            // frame's time, which the device has not played yet: starting at that offset would cut the
            // attack of every short sound.
            alSourceStop(m.source);
            alSourceRewind(m.source);
            alSourcePlay(m.source);
            m.serial = a.startSerial();
            return;
        }
        switch (st) {
            case S::Stopped:
                // A sound that ran out in the engine still has up to a frame left on the device.
                if (a.ranOut()) break;
                if (alState == AL_PLAYING || alState == AL_PAUSED) alSourceStop(m.source);
                break;
            case S::Delayed:
                if (alState == AL_PLAYING || alState == AL_PAUSED) alSourceStop(m.source);
                break;
            case S::Paused:
                if (alState == AL_PLAYING) alSourcePause(m.source);
                break;
            case S::Playing:
                if (a.pitch() <= 0) {
                    if (alState == AL_PLAYING) alSourcePause(m.source);
                } else if (alState == AL_PAUSED) {
                    alSourcePlay(m.source);   // resumes where it was paused
                }
                break;
        }
    }
};

AlAudioDevice::AlAudioDevice() : impl_(std::make_unique<Impl>()) {
    // OpenAL reads its log level at its first call, which may come from another thread (the
    // desktop opens the device beside the window): set here, before any thread is started for it.
    if (!UserWantsOpenAlLog()) setenv("ALSOFT_LOGLEVEL", "0", 0);
}

AlAudioDevice::~AlAudioDevice() {
    Impl& m = *impl_;
    if (!m.context) return;
    alcMakeContextCurrent(m.context);
    for (auto& [id, mir] : m.mirrors)
        if (mir.source) {
            alSourceStop(mir.source);
            alDeleteSources(1, &mir.source);
        }
    for (auto& [clip, buf] : m.buffers)
        if (buf) alDeleteBuffers(1, &buf);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

bool AlAudioDevice::active() const { return impl_->context != nullptr; }

bool AlAudioDevice::Open(AssetCatalog& assets) {
    Impl& m = *impl_;
    m.assets = &assets;
    {
        [[maybe_unused]] QuietAlsa quiet;
        m.device = alcOpenDevice(nullptr);
    }
    if (!m.device) {
        Log::Warning("audio: no sound output device could be opened; the game plays silently");
        return false;
    }
    m.context = alcCreateContext(m.device, nullptr);
    if (!m.context || !alcMakeContextCurrent(m.context)) {
        Log::Warning("audio: the sound device " + std::string(alcGetString(m.device, ALC_DEVICE_SPECIFIER)) +
                     " cannot be used; the game plays silently");
        if (m.context) alcDestroyContext(m.context);
        alcCloseDevice(m.device);
        m.context = nullptr;
        m.device = nullptr;
        return false;
    }
    return true;
}

void AlAudioDevice::Sync(World& world) {
    Impl& m = *impl_;
    if (!m.context) return;
    ++m.frame;
    m.loadedThisFrame = false;
    const AudioSource* unread = nullptr;
    for (const auto& node : world.nodes())
        for (const AudioSource& a : node->audio) {
            Impl::Mirror& mir = m.mirrors[a.id()];
            mir.seen = m.frame;
            m.SyncOne(a, mir);
            if (!unread && !a.clip.empty() && !m.buffers.count(a.clip)) unread = &a;
        }
    // A clip is decoded when it first plays: one that the scene holds but has not played yet is
    // decoded ahead, one a frame, in frames that decoded nothing else and loaded no scene (a
    // button's first sound would otherwise lengthen the frame that was tapped).
    bool sceneLoaded = world.sceneArt().scene != m.scene;
    m.scene = world.sceneArt().scene;
    if (unread && !m.loadedThisFrame && !sceneLoaded) m.Buffer(unread->clip);
    // Sources whose nodes are gone fall silent and give their OpenAL source back.
    for (auto it = m.mirrors.begin(); it != m.mirrors.end();) {
        if (it->second.seen != m.frame) {
            if (it->second.source) {
                alSourceStop(it->second.source);
                alDeleteSources(1, &it->second.source);
            }
            it = m.mirrors.erase(it);
        } else {
            ++it;
        }
    }
}

bool AlAudioDevice::HasClip(const std::string& clip) const {
    auto it = impl_->buffers.find(clip);
    return it != impl_->buffers.end() && it->second != 0;
}

std::optional<AlAudioDevice::SourceView> AlAudioDevice::Inspect(uint64_t sourceId) const {
    const Impl& m = *impl_;
    auto it = m.mirrors.find(sourceId);
    if (!m.context || it == m.mirrors.end() || !it->second.source) return std::nullopt;
    ALuint s = it->second.source;
    SourceView v;
    ALint st = AL_INITIAL, loop = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &st);
    alGetSourcei(s, AL_LOOPING, &loop);
    alGetSourcef(s, AL_PITCH, &v.pitch);
    alGetSourcef(s, AL_GAIN, &v.gain);
    alGetSourcef(s, AL_SEC_OFFSET, &v.offsetSeconds);
    v.state = st == AL_PLAYING ? SourceView::State::Playing
              : st == AL_PAUSED ? SourceView::State::Paused
              : st == AL_STOPPED ? SourceView::State::Stopped
                                 : SourceView::State::Initial;
    v.looping = loop != 0;
    v.clip = it->second.clip;
    return v;
}

}  // namespace platform
