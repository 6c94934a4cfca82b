#pragma once
// Registers every behaviour type, script command and trace section of the game.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterGameModules(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
