#pragma once
// Registers the race scene's behaviours and its trace section with the program: behaviour types by
// their scene-file names, and any script commands and trace sections through the driver hooks.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterRaceModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
