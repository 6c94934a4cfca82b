#pragma once
// Headless backend: no window, no audio device, a virtual clock of 1/60 s per frame. Input comes
// from the driver's script; screenshots go through an optional offscreen renderer.
// The clock runs as fast as it can, except while an HTTP transfer is in flight: then a frame lasts
// at least its 1/60 s of wall time, so a server answers at the game time it would for a player
// (not after a game-time time-out that passed in a few milliseconds).
#include <chrono>
#include <functional>
#include <memory>

#include "platform/backend/Backend.h"
#include "platform/base/Time.h"

namespace platform {

class HeadlessBackend : public Backend {
public:
    // Renders a frame offscreen to a PNG; installed by a backend that can draw without a display.
    using ShotFunction = std::function<bool(World&, const std::string& path, std::string* error)>;
    static void SetShotFunction(ShotFunction f) { ShotSlot() = std::move(f); }
    static bool CanShoot() { return static_cast<bool>(ShotSlot()); }

    bool BeginFrame(World& world) override;
    double FrameDelta() override { return Time::kFixedStep; }
    void EndFrame(World& world, double realDelta) override;
    bool Screenshot(World& world, const std::string& path, std::string* error) override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastFrameEnd_ = Clock::now();

    static ShotFunction& ShotSlot() {
        static ShotFunction f;
        return f;
    }
};

}  // namespace platform
