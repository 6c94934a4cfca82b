#pragma once
// Registers the promotion folder's behaviours, script commands and trace sections.
namespace platform {
class BehaviourRegistry;
class DriverHooks;
}  // namespace platform

namespace rb {

void RegisterPromotionModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks);

}  // namespace rb
