// The frame's order, weak handles, clones, delayed destruction and scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/core/FieldBinder.h"

using namespace platform;

namespace {

// Behaviours have no link to the fixture, so they write through this pointer. It is set only while
// a fixture lives; when it is null, notes are dropped.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& s) { if (g_log) g_log->push_back(s); }

// Writes its label and the step's name for each call, so the order of a frame can be compared as a
// list of texts.
class Recorder : public Behaviour {
public:
    std::string label;
    NodeRef target;
    TemplateRef spawn;
    void Bind(FieldBinder& b) override {
        b.String("label", label);
        b.Node("target", target);
        b.Template("spawn", spawn);
    }
    void Awake() override { Note(label + ":awake"); }
    void Start() override { Note(label + ":start"); }
    void Update() override { Note(label + ":update"); }
};

class Routined : public Behaviour {
public:
    FrameRoutine Run() {
        Note("routine:first");
        co_await NextFrame{};
        Note("routine:second");
    }
    void Start() override { StartRoutine(Run()); }
};

// The tests make their World as a local variable, so it is gone before the registry and assets it
// was given, and before the log pointer is cleared.
struct Fixture : ::testing::Test {
    AssetCatalog assets;
    BehaviourRegistry registry;
    std::vector<std::string> log;
    Fixture() {
        registry.Register<Recorder>("Recorder");
        registry.Register<Routined>("Routined");
        g_log = &log;
    }
    ~Fixture() override { g_log = nullptr; }
};

}  // namespace

// Node b gets Routined before Recorder, which is why "routine:first" stands before "b:start" in
// the expected list.
TEST_F(Fixture, FrameRunsCreationFirstFrameUpdateRoutinesInOrder) {
    World w(assets, registry);
    SceneNode* a = w.CreateNode("a");
    auto* ra = w.AddBehaviour<Recorder>(a);
    ra->label = "a";
    SceneNode* b = w.CreateNode("b");
    w.AddBehaviour<Routined>(b);
    auto* rb = w.AddBehaviour<Recorder>(b);
    rb->label = "b";
    w.Step(1.0 / 60);
    w.Step(1.0 / 60);
    std::vector<std::string> want = {
        ":awake", ":awake",                        // labels are set after AddBehaviour's creation step
        "a:start", "routine:first", "b:start",     // first frames in creation order; a routine's first step runs in its caller
        "a:update", "b:update",                    // frame 1 updates
        "a:update", "b:update", "routine:second",  // frame 2: updates, then routines
    };
    EXPECT_EQ(log, want);
}

TEST_F(Fixture, HandlesEmptyAfterEndOfFrameDestructionAndChildrenGoToo) {
    World w(assets, registry);
    SceneNode* parent = w.CreateNode("parent");
    SceneNode* child = w.CreateNode("child", parent);
    auto* beh = w.AddBehaviour<Recorder>(child);
    NodeRef pRef = parent, cRef = child;
    Ref<Recorder> bRef = beh;
    // Only the parent is destroyed. The handles to the child and its behaviour must become empty
    // with it, and none of them before the step ends.
    w.Destroy(parent);
    EXPECT_TRUE(pRef) << "destruction waits for the end of the frame";
    w.Step(1.0 / 60);
    EXPECT_FALSE(pRef);
    EXPECT_FALSE(cRef);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(bRef.get(), nullptr);
}

TEST_F(Fixture, DelayedDestructionCountsScaledTime) {
    World w(assets, registry);
    NodeRef n = w.CreateNode("boom");
    w.Destroy(n.get(), 1.0f);
    // 59 frames make 0.983 s, just short of the delay. The 120 frozen frames add nothing, and the
    // single frame after them completes the full second.
    for (int i = 0; i < 59; ++i) w.Step(1.0 / 60);
    EXPECT_TRUE(n);
    w.time().setTimeScale(0);
    for (int i = 0; i < 120; ++i) w.Step(1.0 / 60);
    EXPECT_TRUE(n) << "frozen while the time scale is 0";
    w.time().setTimeScale(1);
    w.Step(1.0 / 60);
    EXPECT_FALSE(n);
}

TEST_F(Fixture, RealDeltaIsCappedAndScaled) {
    World w(assets, registry);
    w.time().setTimeScale(0.5f);
    // A step of 2 s is cut to 1/3 s. The scale of 0.5 then gives 1/6 s of game time, while real
    // time moves on by the cut value, not by 2 s.
    w.Step(2.0);
    EXPECT_FLOAT_EQ(w.time().unscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(w.time().deltaTime(), 1.0f / 6.0f);
    EXPECT_NEAR(w.time().realTime(), 1.0 / 3.0, 1e-6);
}

TEST_F(Fixture, RandomRangesHitTheirDefinedEnds) {
    World w(assets, registry);
    bool sawTwo = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper end, so (0, 2) gives 0 or 1; the float range
        // below may reach both ends. The flag records that 1, the higher value, really came up.
        int k = w.random().RangeInt(0, 2);
        ASSERT_TRUE(k == 0 || k == 1);
        float f = w.random().Range(0.75f, 1.9f);
        ASSERT_GE(f, 0.75f);
        ASSERT_LE(f, 1.9f);
        sawTwo |= k == 1;
    }
    EXPECT_TRUE(sawTwo);
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1), b.Range(0, 1)) << "same seed, same run";
}

TEST_F(Fixture, WorldTransformAndTranslateAlongOwnAxes) {
    World w(assets, registry);
    SceneNode* p = w.CreateNode("p");
    p->localPosition = {1, 2, 0};
    p->localRotation = 90;
    p->localScale = {2, 2, 1};
    SceneNode* c = w.CreateNode("c", p);
    c->localPosition = {1, 0, -1};
    // The child's (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by (1,
    // 2), which gives (1, 4). The depths add up to -1.
    Vec3 wp = c->worldPosition();
    EXPECT_NEAR(wp.x, 1, 1e-5);
    EXPECT_NEAR(wp.y, 4, 1e-5);
    EXPECT_NEAR(wp.z, -1, 1e-5);
    // A root turned by 90 degrees moves "right" along its own x, which is world up.
    SceneNode* r = w.CreateNode("r");
    r->localRotation = 90;
    r->Translate({0.02f, -0.02f, 0});
    EXPECT_NEAR(r->localPosition.x, 0.02f, 1e-6);
    EXPECT_NEAR(r->localPosition.y, 0.02f, 1e-6);
    // The child has a turned and scaled parent, so setting a world position has to undo both;
    // reading it back shows that the two directions agree.
    c->SetWorldPosition({3, 2, 0});
    EXPECT_NEAR(c->worldPosition().x, 3, 1e-5);
    EXPECT_NEAR(c->worldPosition().y, 2, 1e-5);
}

TEST_F(Fixture, SendMessageCallsEveryRegisteredOperationOnTheNode) {
    World w(assets, registry);
    SceneNode* n = w.CreateNode("car");
    auto* a = w.AddBehaviour<Recorder>(n);
    auto* b = w.AddBehaviour<Recorder>(n);
    int calls = 0;
    a->RegisterOperation("StopEngineSound", [&] { ++calls; });
    b->RegisterOperation("StopEngineSound", [&] { calls += 10; });
    b->RegisterOperation("Other", [&] { calls += 100; });
    n->SendMessage("StopEngineSound");
    n->SendMessage("Unknown");
    // 1 from the first behaviour plus 10 from the second. The 100 is missing because its name was
    // not sent, and a name nobody registered does nothing.
    EXPECT_EQ(calls, 11);
}

TEST_F(Fixture, CameraMapsScreenPointsBothWays) {
    Camera cam;
    cam.screenWidth = 1080;
    cam.screenHeight = 1920;
    // Half the view is 5 units high, and the width follows the screen's shape: 5 x 1080 / 1920 =
    // 2.8125. Screen y grows downwards, so the top left corner has a positive world y.
    Vec3 tl = cam.ScreenToWorld({0, 0});
    EXPECT_NEAR(tl.x, -2.8125f, 1e-5);
    EXPECT_NEAR(tl.y, 5, 1e-5);
    Vec2 back = cam.WorldToScreen({1, -2, 0});
    Vec3 again = cam.ScreenToWorld(back);
    EXPECT_NEAR(again.x, 1, 1e-4);
    EXPECT_NEAR(again.y, -2, 1e-4);
    cam.screenWidth = 2000;   // twice as wide as high: the left edge is at -10
    cam.screenHeight = 1000;
    EXPECT_NEAR(cam.ScreenToWorld({0, 500}).x, -10, 1e-4);
}

TEST_F(Fixture, SuspensionFreezesTheGameButNotTheTreesKeptRunning) {
    World w(assets, registry);
    SceneNode* game = w.CreateNode("game");
    auto* g = w.AddBehaviour<Recorder>(game);
    g->label = "game";
    game->audio.emplace_back().clip = "engine";
    game->audio[0].loop = true;
    game->audio[0].clipLength = 1;
    game->audio[0].Play();
    SceneNode* ad = w.CreateNode("advert");
    auto* a = w.AddBehaviour<Recorder>(ad);
    a->label = "ad";
    w.KeepRunningWhenSuspended(ad);
    // This frame gets the first-frame steps out of the way; the log is cleared after it, so the
    // suspended frame shows updates only.
    w.Step(1.0 / 60);
    log.clear();
    w.SetSuspended(true);
    EXPECT_FALSE(game->audio[0].isPlaying()) << "the game's sounds pause with it";
    double gameTime = w.time().gameTime();
    w.Step(1.0 / 60);
    EXPECT_EQ(log, std::vector<std::string>{"ad:update"});
    EXPECT_EQ(w.time().gameTime(), gameTime);
    // Two frames have passed by now, so real time above one and a half frames proves that it also
    // ran during the suspension, while game time stood still.
    EXPECT_GT(w.time().realTime(), 1.0 / 60 * 1.5);
    w.SetSuspended(false);
    EXPECT_TRUE(game->audio[0].isPlaying());
    w.Step(1.0 / 60);
    EXPECT_GT(w.time().gameTime(), gameTime);
}
