/*
 * Passes one registry and one set of hooks to each module in turn, state first and promotion last.
 * FrameLoop calls it before making the world and reading the script.
 */
#include "app/GameModules.h"

#include "home/HomeModule.h"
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
}

}  // namespace rb
