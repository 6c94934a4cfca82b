#include "app/GameModules.h"

#include "home/HomeModule.h"
#include "platform/behaviours/SafeAreaFit.h"
#include "platform/scene/BehaviourRegistry.h"
#include "player/PlayerModule.h"
#include "promotion/PromotionModule.h"
#include "race/RaceModule.h"
#include "state/StateModule.h"
#include "traffic/TrafficModule.h"

namespace rb {

void RegisterGameModules(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    RegisterStateModule(registry, hooks);
    RegisterRaceModule(registry, hooks);
    RegisterPlayerModule(registry, hooks);
    RegisterTrafficModule(registry, hooks);
    RegisterHomeModule(registry, hooks);
    RegisterPromotionModule(registry, hooks);
    // Dialogs, button rows and corner buttons of both scenes keep inside the safe area.
    registry.Register<platform::SafeAreaFit>("SafeAreaFit");
}

}  // namespace rb
