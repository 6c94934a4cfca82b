#include "player/PlayerModule.h"

#include "platform/core/DriverHooks.h"
#include "platform/scene/BehaviourRegistry.h"

namespace rb {

void RegisterPlayerModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    (void)registry;
    (void)hooks;
}

}  // namespace rb
