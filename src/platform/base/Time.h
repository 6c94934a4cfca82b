#pragma once
// Frame time bookkeeping. Real time follows the backend's clock (capped per frame); frame time and
// game time are real time scaled by the global time scale, which outlives scene loads.

namespace platform {

class Time {
public:
    static constexpr float kMaxRealDelta = 1.0f / 3.0f;
    // The frame of a headless run (and of a windowed one with --fixed-step), in real seconds.
    static constexpr double kFixedStep = 1.0 / 60.0;

    // Advances one frame by the real seconds since the last frame (capped at 1/3 s). A frozen
    // frame (the game is suspended behind a full-screen advert) moves real time only.
    void Advance(double realDelta, bool frozen = false);

    float deltaTime() const { return delta_; }           // scaled seconds of this frame
    float unscaledDeltaTime() const { return realDelta_; }
    double gameTime() const { return gameTime_; }         // scaled seconds since start
    double realTime() const { return realTime_; }         // real seconds since start
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    long frameCount() const { return frame_; }

private:
    float timeScale_ = 1;
    float delta_ = 0, realDelta_ = 0;
    double gameTime_ = 0, realTime_ = 0;
    long frame_ = 0;
};

}  // namespace platform
