#include "traffic/TrafficModule.h"

#include "platform/core/DriverHooks.h"
#include "platform/behaviours/SpriteAnimator.h"
#include "platform/scene/BehaviourRegistry.h"
#include "traffic/BoomController.h"
#include "traffic/DemoEnemyController.h"
#include "traffic/EnemyController1.h"
#include "traffic/LaneChangingControllers.h"
#include "traffic/PickupControllers.h"
#include "traffic/StruckControllers.h"

namespace rb {

void RegisterTrafficModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    (void)hooks;
    // The string is written by hand and merely matches the class name today: renaming a class
    // leaves its string unchanged, so the registered name stays the same.
    registry.Register<EnemyController1>("EnemyController1");
    // LaneChangingEnemy, the base of 2, 3, 5 and 6, has pure virtual methods, so no object of it
    // can exist and just its concrete classes are listed.
    registry.Register<EnemyController2>("EnemyController2");
    registry.Register<EnemyController3>("EnemyController3");
    registry.Register<EnemyController4>("EnemyController4");
    registry.Register<EnemyController5>("EnemyController5");
    registry.Register<EnemyController6>("EnemyController6");
    registry.Register<StruckController1>("StruckController1");
    registry.Register<StruckController2>("StruckController2");
    registry.Register<PetrolController>("PetrolController");
    registry.Register<OrbController>("OrbController");
    registry.Register<StartBoxController>("StartBoxController");
    registry.Register<DemoEnemyController>("DemoEnemyController");
    registry.Register<BoomController>("BoomController");
    // The explosion's frames.
    registry.Register<platform::SpriteAnimator>("SpriteAnimator");
}

}  // namespace rb
