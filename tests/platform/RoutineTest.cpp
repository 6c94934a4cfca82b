// FrameRoutines: where the first step runs, the three waits, time scale 0, and ending with the node.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"

using namespace platform;

namespace {

// The step counter rises at each point a routine passes, so a test can tell from its value how far
// the routines have come.
class Host : public Behaviour {
public:
    int steps = 0;
    bool flag = false;
    FrameRoutine Seconds(float s) {
        ++steps;
        co_await WaitSeconds{s};
        ++steps;
    }
    FrameRoutine Until() {
        co_await WaitUntil{[this] { return flag; }};
        ++steps;
    }
    FrameRoutine RealTimeWait(double seconds) {
        // The end is fixed on the real-time clock and tested again each frame, so a time scale of
        // 0 does not hold this wait back.
        double end = world().time().realTime() + seconds;
        while (world().time().realTime() < end) co_await NextFrame{};
        ++steps;
    }
};

struct RoutineTest : ::testing::Test {
    AssetCatalog assets;
    BehaviourRegistry registry;
    World w{assets, registry};
    Host* host = nullptr;
    NodeRef node;
    void SetUp() override {
        node = w.CreateNode("host");
        host = w.AddBehaviour<Host>(node.get());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Step(1.0 / 60);
    }
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideTheCaller) {
    host->StartRoutine(host->Seconds(1));
    EXPECT_EQ(host->steps, 1);
    EXPECT_EQ(w.routineCount(), 1u);
}

// At 60 frames a second, 47 frames make 0.783 s, short of 0.8; the 48th reaches it.
TEST_F(RoutineTest, ScaledWaitEndsInTheFirstFrameAtOrAfterItsTime) {
    host->StartRoutine(host->Seconds(0.8f));
    Frames(47);
    EXPECT_EQ(host->steps, 1);
    Frames(1);
    EXPECT_EQ(host->steps, 2);
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotConditionWaits) {
    host->StartRoutine(host->Seconds(0.5f));
    host->StartRoutine(host->RealTimeWait(0.5));
    w.time().setTimeScale(0);
    Frames(60);
    // One step comes from the start of Seconds, the other from the finished real-time wait. After
    // thawing, 31 frames make 0.517 s, enough for the scaled 0.5 s.
    EXPECT_EQ(host->steps, 2) << "the real-time wait ended; the scaled one is frozen";
    w.time().setTimeScale(1);
    Frames(31);
    EXPECT_EQ(host->steps, 3);
}

TEST_F(RoutineTest, ConditionIsTestedOncePerFrameAndNeverInTheStartingFrame) {
    host->flag = true;
    host->StartRoutine(host->Until());
    EXPECT_EQ(host->steps, 1) << "a condition that already holds does not wait";
    host->flag = false;
    host->StartRoutine(host->Until());
    Frames(3);
    EXPECT_EQ(host->steps, 1);
    host->flag = true;
    Frames(1);
    EXPECT_EQ(host->steps, 2);
}

// The wait of 0.1 s would be due after about 6 frames, so the 20 further frames pass the moment at
// which a leftover routine would have resumed. The host pointer must not be used after the first
// of them.
TEST_F(RoutineTest, RoutineEndsWithItsNode) {
    host->StartRoutine(host->Seconds(0.1f));
    w.Destroy(node.get());
    Frames(1);
    EXPECT_EQ(w.routineCount(), 0u);
    EXPECT_FALSE(node);
    Frames(20);   // nothing resumes a routine of a destroyed behaviour
}
