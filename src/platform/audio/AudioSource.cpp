/*
 * Runs a sound's playback as a small state machine: the calls set the state, and Advance moves the
 * delay and position by elapsed seconds. Pause remembers whether it interrupted a delay or actual
 * playing, so resuming continues the right one.
 */
#include "platform/audio/AudioSource.h"

namespace platform {

namespace {
uint64_t g_nextAudioId = 1;
}

AudioSource::AudioSource() : id_(g_nextAudioId++) {}

void AudioSource::Play() {
    if (state_ == State::Paused) {
        UnPause();
        return;
    }
    state_ = State::Playing;
    position_ = 0;
    delay_ = 0;
    ranOut_ = false;
    ++startSerial_;
}

void AudioSource::PlayDelayed(float delay) {
    if (delay <= 0) {
        // Clears a pause first, because Play would otherwise resume the old position instead of
        // restarting.
        state_ = State::Stopped;
        Play();
        return;
    }
    state_ = State::Delayed;
    position_ = 0;
    delay_ = delay;
    ranOut_ = false;
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    pausedFrom_ = state_;
    state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) state_ = pausedFrom_;
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    position_ = 0;
    delay_ = 0;
    ranOut_ = false;
}

void AudioSource::Advance(float dt) {
    if (state_ == State::Delayed) {
        delay_ -= dt;
        if (delay_ > 0) return;
        // Time left over after the delay counts as playing: 0.1 s of delay and a 0.25 s step give
        // 0.15 s.
        dt = -delay_;
        delay_ = 0;
        state_ = State::Playing;
        position_ = 0;
        ++startSerial_;
    }
    if (state_ != State::Playing) return;
    position_ += dt * pitch_;
    if (clipLength <= 0) {
        if (!loop) {
            state_ = State::Stopped;
            ranOut_ = true;
        }
        return;
    }
    if (position_ >= clipLength) {
        if (loop) {
            while (position_ >= clipLength) position_ -= clipLength;
        } else {
            state_ = State::Stopped;
            position_ = 0;
            ranOut_ = true;
        }
    }
}

}  // namespace platform
