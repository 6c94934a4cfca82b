#pragma once
// Registers the race folder's behaviours, script commands and trace sections.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterRaceModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
