#pragma once
// Registers every behaviour type, script command and trace section of the game: the one place
// that knows the game's folders. Each folder declares its own function in <Folder>Module.h.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterGameModules(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
