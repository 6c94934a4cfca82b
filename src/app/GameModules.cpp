#include "app/GameModules.h"

namespace rb {

void RegisterGameModules(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    RegisterStateModule(registry, hooks);
    RegisterRaceModule(registry, hooks);
    RegisterPlayerModule(registry, hooks);
    RegisterTrafficModule(registry, hooks);
    RegisterHomeModule(registry, hooks);
    RegisterPromotionModule(registry, hooks);
}

}  // namespace rb
