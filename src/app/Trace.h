#pragma once
// The state object written to the trace at each snapshot: time, the game's sections, every node
// and every audio source, and the URLs handed to the system.
#include <cstdint>
#include <string>

namespace platform {
class World;
class DriverHooks;
class HeadlessUrlOpener;
}  // namespace platform

namespace rb::app {

std::string StateObject(platform::World& world, const platform::DriverHooks& hooks, const std::string& label,
                        const platform::HeadlessUrlOpener* urls);

// A replay's check of the state after a frame: a hash of the frame, the times, the scene, the
// time scale and every live node's activity and local position. With digest, also the sections
// before the nodes (params, car, race) as JSON, hashed in too, to name what differs.
uint64_t StateCheck(platform::World& world, const platform::DriverHooks& hooks, std::string* digest);

}  // namespace rb::app
