// The race's frame step with a full road: every behaviour, physics and routines, no drawing.
// Also a whole ten-minute race simulated frame by frame, to show the headless speed-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/GameModules.h"
#include "app/ReplayRecorder.h"
#include "platform/core/DriverHooks.h"
#include "platform/base/Log.h"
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
    void Frame(double dt = kFrame) {
        // Keep the fuel clock topped up so the race never ends while it is measured.
        rb::GameParams::seconds = 100;
        if (standIn) {
            rb::CarParams::speed = rb::CarParams::MAX_SPEED;
            rb::CarParams::ENEMY_SPEED = 12;
        }
        world->Step(dt);
        world->AdvanceAudio(static_cast<float>(dt));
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

// What keeping the session's recording adds to a race frame (the budget is 1 % of a headless
// race). Frames run in turns of a second, one turn with the recorder's calls around each frame
// and one without, so the clock is read once a turn and both kinds of turn see the same road;
// recordingPercent is how much longer the recorded turns took. Argument 0 is a headless race
// (the fixed step; a press or a release every second or so, as scripts and soaks give);
// argument 1 the dearest play a window gives (a touch that moves every frame and a real clock's
// step in whole microseconds, never the same twice), whose frames cost milliseconds of drawing.
// MBPerHour is the recording's growth at 60 frames per second.
void BM_RecordingCost(benchmark::State& state) {
    const bool touchPlay = state.range(0) == 1;
    Race race;
    for (int i = 0; i < 20 * 60; ++i) race.Frame();
    rb::app::ReplayRecorder recorder({"bench", 1, 1080, 1920, {}, {}, {}});
    using Clock = std::chrono::steady_clock;
    Clock::duration recorded{}, plain{};
    long n = 0, recordedFrames = 0;
    auto frame = [&](bool record) {
        platform::InputState& in = race.world->input();
        double dt = kFrame;
        if (touchPlay) {
            in.pointerHeld = true;
            in.pointer = {540.0f + static_cast<float>(n % 200), 1500.0f};
            dt = (16600 + static_cast<double>(n % 150)) / 1e6;
        } else if (n % 70 == 0) {
            in.pointerHeld = !in.pointerHeld;
            in.pointerDown = in.pointerHeld;
            in.pointerUp = !in.pointerHeld;
            in.pointer = {n % 140 == 0 ? 100.0f : 980.0f, 1500.0f};
        }
        if (record) recorder.BeforeFrame(in, 1080, 1920, {}, dt);
        race.Frame(dt);
        if (record) recorder.AfterFrame(*race.world, race.hooks);
        ++n;
    };
    for (auto _ : state) {
        for (bool record : {true, false}) {
            const auto t0 = Clock::now();
            for (int i = 0; i < 60; ++i) frame(record);
            (record ? recorded : plain) += Clock::now() - t0;
        }
        recordedFrames += 60;
    }
    state.counters["recordingPercent"] = 100.0 * (std::chrono::duration<double>(recorded).count() /
                                                      std::chrono::duration<double>(plain).count() - 1);
    state.counters["MBPerHour"] =
        static_cast<double>(recorder.Text(std::nullopt).size()) / static_cast<double>(recordedFrames) * 3600 * 60 / 1e6;
}
BENCHMARK(BM_RecordingCost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(3);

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
