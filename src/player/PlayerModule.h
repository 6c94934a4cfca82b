#pragma once
// Registers the player's car and the scripted steering keys with the program: behaviour types by
// their scene-file names, and any script commands and trace sections through the driver hooks.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterPlayerModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
