#include "race/RaceModule.h"

#include "platform/core/DriverHooks.h"
#include "platform/base/JsonWriter.h"
#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"
#include "race/GameController.h"
#include "race/PassRoundController.h"
#include "state/GameParams.h"

namespace rb {

namespace {

GameController* RaceController(platform::World& w) {
    // Outside the race scene this returns before any search is made.
    if (w.activeSceneIndex() != GameParams::GAME_SCENE) return nullptr;
    return w.FindBehaviour<GameController>();
}

// A reference that resolves to no node still writes a null, so the key before it has a value.
void WriteNodeName(platform::JsonWriter& j, const platform::NodeRef& n) {
    if (auto* p = n.get()) j.Value(p->name);
    else j.Null();
}

}  // namespace

void RegisterRaceModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    registry.Register<GameController>("GameController");
    registry.Register<PassRoundController>("PassRoundController");

    // The race controller's round and traffic state, while the race scene is the active one.
    hooks.AddSection(
        "race", [](platform::World& w) { return RaceController(w) != nullptr; },
        [](platform::World& w, platform::JsonWriter& j) {
            GameController* gc = RaceController(w);
            if (!gc) {
                j.Null();
                return;
            }
            j.BeginObject();
            j.Field("stage", gc->stage).Field("changedStage", gc->changedStage).Field("saveMeCount", gc->saveMeCount);
            j.Key("maphead");
            WriteNodeName(j, gc->maphead);
            j.Key("maptail");
            WriteNodeName(j, gc->maptail);
            // 1 only while the controller points at round1; any other pointer gives 0.
            j.Field("table", gc->roundList == &GameParams::round1 ? 1 : 0);
            j.Field("normalNum", gc->normalNum).Field("mediumAndHardNum", gc->mediumAndHardNum);
            j.Field("numNeedToPetrol", gc->numNeedToPetrol);
            j.EndObject();
        });
}

}  // namespace rb
