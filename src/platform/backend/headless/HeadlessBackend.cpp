#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/core/World.h"

namespace platform {

bool HeadlessBackend::BeginFrame(World& world) {
    world.input().BeginFrame();
    return true;
}

void HeadlessBackend::EndFrame(World& world, double realDelta) { world.AdvanceAudio(static_cast<float>(realDelta)); }

bool HeadlessBackend::Screenshot(World& world, const std::string& path, std::string* error) {
    if (!ShotSlot()) {
        if (error) *error = "screenshots need the offscreen renderer, which this build does not have";
        return false;
    }
    return ShotSlot()(world, path, error);
}

}  // namespace platform
