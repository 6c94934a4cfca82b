#pragma once
// The engine's model of one audio source on a node. Its state (playing, paused, position, pitch)
// lives here and advances in real time, so headless runs answer "is playing" exactly; an audio
// backend mirrors this state to the device.
#include <cstdint>
#include <string>

namespace platform {

class AudioSource {
public:
    enum class State { Stopped, Delayed, Playing, Paused };

    std::string clip;        // clip name (assets/sounds/NAME.ogg or .wav)
    float clipLength = 0;    // seconds at pitch 1
    bool loop = false;
    float volume = 1;

    // Starts from the beginning (or resumes where Pause left it).
    void Play();
    // Starts from the beginning after the delay in seconds.
    void PlayDelayed(float delay);
    // Holds the position; Play or UnPause continue from there.
    void Pause();
    void UnPause();
    void Stop();
    // True while playing or waiting out a delay.
    bool isPlaying() const { return state_ == State::Playing || state_ == State::Delayed; }
    float pitch() const { return pitch_; }
    void setPitch(float p) { pitch_ = p; }
    State state() const { return state_; }
    float position() const { return position_; }
    // Moves the model on by real seconds.
    void Advance(float realDelta);

    uint64_t id() const { return id_; }
    uint32_t startSerial() const { return startSerial_; }   // bumped at every start from the beginning
    // True once the latest start has played to the clip's end by itself (not stopped by a call).
    // The model runs a frame ahead of what a device has played, so a device lets such a sound
    // finish, and plays one that started and ended inside one long frame.
    bool ranOut() const { return ranOut_; }

    AudioSource();

private:
    State state_ = State::Stopped;
    State pausedFrom_ = State::Stopped;
    float position_ = 0, delay_ = 0, pitch_ = 1;
    uint64_t id_;
    uint32_t startSerial_ = 0;
    bool ranOut_ = false;
};

}  // namespace platform
