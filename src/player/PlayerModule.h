#pragma once
// Registers the player folder's behaviours, script commands and trace sections.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterPlayerModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
