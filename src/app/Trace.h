#pragma once
// The state object written to the trace at each snapshot: time, the game's sections, every node
// and every audio source, and the URLs handed to the system.
#include <string>

namespace platform {
class World;
class DriverHooks;
class HeadlessUrlOpener;
}  // namespace platform

namespace rb::app {

std::string StateObject(platform::World& world, const platform::DriverHooks& hooks, const std::string& label,
                        const platform::HeadlessUrlOpener* urls);

}  // namespace rb::app
