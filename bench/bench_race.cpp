// The race's frame step with a full road: every behaviour, physics and routines, no drawing.
// Also a whole ten-minute race simulated frame by frame, to show the headless speed-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameModules.h"
#include "platform/core/DriverHooks.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Config.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Services.h"
#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Race {
    platform::AssetCatalog assets{RB_ASSET_DIR};
    platform::BehaviourRegistry registry;
    platform::DriverHooks hooks;   // the benchmark writes no trace
    platform::MemoryPrefsStore prefs;
    platform::Config config;
    std::unique_ptr<platform::World> world;
    bool standIn = false;

    Race() {
        platform::Log::SetQuiet(true);
        rb::RegisterGameModules(registry, hooks);
        std::string err;
        config.Load(assets.Path("config.json"), "", &err);
        platform::Services::prefs = &prefs;
        platform::Services::config = &config;
        world = std::make_unique<platform::World>(assets, registry);
        world->SetSceneList({"scenes/home.json", "scenes/race.json"});
        rb::GameParams::seconds = 100;
        if (!world->LoadSceneNow(rb::GameParams::GAME_SCENE, &err)) {
            std::fprintf(stderr, "bench_race: cannot load the race scene: %s\n", err.c_str());
            std::exit(1);
        }
        // Without the player's car in the scene, a stand-in keeps the road moving at full speed.
        auto* gc = world->FindBehaviour<rb::GameController>();
        if (gc && !gc->player) {
            gc->player = world->CreateNode("playerStandIn");
            standIn = true;
        }
    }
    ~Race() {
        platform::Services::prefs = nullptr;
        platform::Services::config = nullptr;
    }
    void Frame() {
        // Keep the fuel clock topped up so the race never ends while it is measured.
        rb::GameParams::seconds = 100;
        if (standIn) {
            rb::CarParams::speed = rb::CarParams::MAX_SPEED;
            rb::CarParams::ENEMY_SPEED = 12;
        }
        world->Step(kFrame);
        world->AdvanceAudio(static_cast<float>(kFrame));
        world->input().BeginFrame();
    }
    size_t LiveNodes() const {
        size_t n = 0;
        for (auto& node : world->nodes())
            if (node->activeInHierarchy()) ++n;
        return n;
    }
};

void BM_RaceFrame(benchmark::State& state) {
    Race race;
    for (int i = 0; i < 20 * 60; ++i) race.Frame();   // twenty seconds in: the road is full of traffic
    for (auto _ : state) race.Frame();
    state.counters["activeNodes"] = static_cast<double>(race.LiveNodes());
    state.counters["standInCar"] = race.standIn ? 1 : 0;
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

// Ten minutes of racing at 60 frames per second; the time per iteration is the wall time.
void BM_RaceTenMinutes(benchmark::State& state) {
    for (auto _ : state) {
        Race race;
        for (int i = 0; i < 600 * 60; ++i) race.Frame();
        benchmark::DoNotOptimize(rb::GameParams::S);
    }
}
BENCHMARK(BM_RaceTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
