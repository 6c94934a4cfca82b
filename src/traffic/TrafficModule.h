#pragma once
// Registers the traffic folder's behaviours, script commands and trace sections.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterTrafficModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
