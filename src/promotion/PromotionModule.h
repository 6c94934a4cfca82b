#pragma once
// Registers the app-data service, the house-ad and their script commands and trace section with the program: behaviour types by
// their scene-file names, and any script commands and trace sections through the driver hooks.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterPromotionModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
