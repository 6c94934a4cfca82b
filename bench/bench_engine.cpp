// The engine's frame step with 60 active behaviours, 40 trigger shapes and 20 running routines
// (no drawing), and the trigger physics step alone on a road full of traffic.
// Run: build-rel/bench/bench_engine [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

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
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// A road as the race has it, tall in y: four edge walls (two road pieces, no behaviours), the car,
// and the rest traffic spread over four lanes from below the screen to far above it, all scrolling
// down and coming back in at the top. Measures one physics step with N live trigger shapes.
void BM_PhysicsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    AssetCatalog assets;
    BehaviourRegistry registry;
    World world(assets, registry);
    auto shaped = [&](const std::string& name, const char* tag, Vec3 at, Vec2 size) {
        SceneNode* n = world.CreateNode(name);
        n->tag = tag;
        n->localPosition = at;
        n->shape = TriggerShape{};
        n->shape->size = size;
        return n;
    };
    std::vector<SceneNode*> walls, traffic;
    for (int piece = 0; piece < 2; ++piece) {
        walls.push_back(shaped("wallLeft", "wall", {-1.65f, 22.6f * piece, 1}, {0.3f, 22.6f}));
        walls.push_back(shaped("wallRight", "wall", {2.15f, 22.6f * piece, 1}, {0.3f, 22.6f}));
    }
    world.AddBehaviour<Mover>(shaped("player", "Player", {0, -2.5f, -1}, {0.46f, 0.9f}));
    const float lanes[4] = {-1.1f, -0.2f, 0.7f, 1.6f};
    const float top = 40, bottom = -6.5f;
    for (int i = 0; i < count - 5; ++i) {
        float y = bottom + (top - bottom) * static_cast<float>(i) / static_cast<float>(std::max(1, count - 5));
        SceneNode* n = shaped("car" + std::to_string(i), "enemy", {lanes[i % 4], y, 0}, {0.48f, 0.9f});
        world.AddBehaviour<Mover>(n);
        traffic.push_back(n);
    }
    const float step = 0.1f;   // 6 units a second at 60 frames a second
    world.StepContacts();
    for (auto _ : state) {
        for (SceneNode* n : traffic) {
            n->localPosition.y -= step;
            if (n->localPosition.y < bottom) {
                n->localPosition.y += top - bottom;
                n->MarkJump();
            }
        }
        for (SceneNode* n : walls) {
            n->localPosition.y -= 3 * step;
            if (n->localPosition.y < -22.6f) {
                n->localPosition.y += 2 * 22.6f;
                n->MarkJump();
            }
        }
        world.StepContacts();
    }
}
BENCHMARK(BM_PhysicsStep)->Arg(8)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
