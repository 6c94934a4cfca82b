#pragma once
// Registers the home folder's behaviours, script commands and trace sections.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterHomeModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
