#include "home/HomeModule.h"

#include "platform/core/DriverHooks.h"
#include "platform/scene/BehaviourRegistry.h"

namespace rb {

void RegisterHomeModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    (void)registry;
    (void)hooks;
}

}  // namespace rb
