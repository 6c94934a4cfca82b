// The engine's frame step with 60 active behaviours, 40 trigger shapes and 20 running routines
// (no drawing). Run: build/bench/bench_engine
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"

using namespace platform;

namespace {

// Scrolls its node down and wraps it, like road traffic.
class Mover : public Behaviour {
public:
    float speed = 3;
    void Update() override {
        node().Translate({0, -speed * world().time().deltaTime(), 0});
        if (node().localPosition.y < -6) node().localPosition.y += 12;
    }
    void OnTriggerEnter(const Contact& c) override { hits += c.tag.size(); }
    size_t hits = 0;
};

// Keeps one routine alive that waits a frame and a short time in turn.
class Pulser : public Behaviour {
public:
    FrameRoutine Pulse() {
        for (;;) {
            co_await NextFrame{};
            co_await WaitSeconds{0.05f};
        }
    }
    void Start() override { StartRoutine(Pulse()); }
};

void BM_EngineFrame(benchmark::State& state) {
    AssetCatalog assets;
    BehaviourRegistry registry;
    World world(assets, registry);
    for (int i = 0; i < 60; ++i) {
        SceneNode* n = world.CreateNode("n" + std::to_string(i));
        n->localPosition = {static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) - 5.0f, 0};
        if (i < 40) {
            n->shape = TriggerShape{};
            n->shape->size = {0.5f, 0.9f};
            n->tag = i % 2 ? "enemy" : "wall";
        }
        auto* m = world.AddBehaviour<Mover>(n);
        m->speed = 1.0f + static_cast<float>(i % 5);
        if (i < 20) world.AddBehaviour<Pulser>(n);
    }
    world.Step(1.0 / 60);
    for (auto _ : state) world.Step(1.0 / 60);
    state.counters["routines"] = static_cast<double>(world.routineCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
