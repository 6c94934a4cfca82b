#pragma once
// Registers the state folder's behaviours, script commands and trace sections.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterStateModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
