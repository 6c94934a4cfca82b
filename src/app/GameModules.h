#pragma once
// Registers every behaviour type, script command and trace section of the game. Each game folder
// has one registration function, defined in its <Folder>Module.cpp.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterGameModules(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

void RegisterStateModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);
void RegisterRaceModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);
void RegisterPlayerModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);
void RegisterTrafficModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);
void RegisterHomeModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);
void RegisterPromotionModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
