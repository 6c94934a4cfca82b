/*
 * Steps frames without a display: real time matters only while HTTP transfers are in flight, and
 * screenshots are passed to whatever function was installed.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <thread>

#include "platform/core/World.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Services.h"

namespace platform {

bool HeadlessBackend::BeginFrame(World& world) {
    world.input().BeginFrame();
    return true;
}

void HeadlessBackend::EndFrame(World& world, double realDelta) {
    world.AdvanceAudio(static_cast<float>(realDelta));
    if (Services::http && Services::http->AnyInFlight()) {
        // Counted from the previous frame's end, so the frame's own work is part of the wait; a
        // due time already past returns at once.
        const auto due = lastFrameEnd_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(realDelta));
        std::this_thread::sleep_until(due);
    }
    lastFrameEnd_ = Clock::now();
}

bool HeadlessBackend::Screenshot(World& world, const std::string& path, std::string* error) {
    if (!ShotSlot()) {
        if (error) *error = "screenshots need the offscreen renderer, which this build does not have";
        return false;
    }
    return ShotSlot()(world, path, error);
}

}  // namespace platform
