#include "promotion/PromotionModule.h"

#include "platform/core/DriverHooks.h"
#include "platform/scene/BehaviourRegistry.h"

namespace rb {

void RegisterPromotionModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    (void)registry;
    (void)hooks;
}

}  // namespace rb
