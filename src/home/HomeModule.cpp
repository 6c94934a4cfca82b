/*
 * Binds the HomeController type to the string "HomeController" in the behaviour registry; hooks
 * receives nothing here.
 */
#include "home/HomeModule.h"

#include "home/HomeController.h"
#include "platform/core/DriverHooks.h"
#include "platform/scene/BehaviourRegistry.h"

namespace rb {

void RegisterHomeModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    registry.Register<HomeController>("HomeController");
    (void)hooks;
}

}  // namespace rb
