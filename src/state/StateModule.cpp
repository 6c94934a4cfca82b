#include "state/StateModule.h"

#include "platform/core/DriverHooks.h"
#include "platform/base/JsonWriter.h"
#include "platform/scene/BehaviourRegistry.h"
#include "state/CarParams.h"
#include "state/GameParams.h"

namespace rb {

// Registers no behaviour types; the registry is accepted but not used.
void RegisterStateModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    (void)registry;
    // The shared run state and the car speeds, in every snapshot of the trace.
    hooks.AddSection("params", [](platform::World&, platform::JsonWriter& j) {
        using G = GameParams;
        j.BeginObject();
        j.Field("S", G::S).Field("seconds", G::seconds).Field("score", G::score);
        j.Field("isGameOver", G::isGameOver).Field("finishStartSound", G::finishStartSound);
        j.Field("controlType", G::controlType).Field("sound", G::sound).Field("bestScore", G::bestScore);
        j.Field("coin", G::coin).Field("rateShown", G::rateShown).Field("doRated", G::doRated);
        j.Field("supermanHasFly", G::supermanHasFly).Field("playerHasCrash", G::playerHasCrash);
        j.EndObject();
    });
    hooks.AddSection("car", [](platform::World&, platform::JsonWriter& j) {
        j.BeginObject();
        j.Field("MAX_SPEED", CarParams::MAX_SPEED).Field("speed", CarParams::speed);
        // Traffic scrolls down at speed minus this value, so its motion can be worked out from
        // both fields.
        j.Field("ENEMY_SPEED", CarParams::ENEMY_SPEED);
        j.EndObject();
    });
}

}  // namespace rb
