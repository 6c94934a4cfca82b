#pragma once
// The real race scene, loaded headless, with the shared run state at its start values and a
// held (inactive) or stand-in player's car: the road only moves while the controller has a car,
// and here the tests set the speed.
#include <gtest/gtest.h>

#include <deque>

#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"
#include "support/ProcessState.h"
#include "support/TestWorld.h"

namespace rb::test {

// Hands out the numbers a test lists, in order; a draw the test did not expect fails it.
struct ScriptedRandom : TrafficRandom {
    std::deque<float> floats;
    std::deque<int> ints;
    float Range(float a, float b) override {
        if (floats.empty()) {
            ADD_FAILURE() << "unexpected float draw in [" << a << ", " << b << "]";
            return a;
        }
        float v = floats.front();
        floats.pop_front();
        EXPECT_GE(v, a);
        EXPECT_LE(v, b);
        return v;
    }
    int RangeInt(int a, int b) override {
        if (ints.empty()) {
            ADD_FAILURE() << "unexpected integer draw in [" << a << ", " << b << ")";
            return a;
        }
        int v = ints.front();
        ints.pop_front();
        EXPECT_GE(v, a);
        EXPECT_LT(v, b);
        return v;
    }
};

class RaceScene : public ::testing::Test {
protected:
    TestWorld t;
    GameController* gc = nullptr;

    void SetUp() override {
        ResetProcessState();
        t.world.time().setTimeScale(1);
        ASSERT_TRUE(t.Load(GameParams::GAME_SCENE));
        gc = t.world.FindBehaviour<GameController>();
        ASSERT_NE(gc, nullptr);
        // The real car would drive (and write the speed) by itself: these tests set the speed.
        if (auto* car = gc->player.get()) car->SetActive(false);
        else gc->player = t.world.CreateNode("playerStandIn");
        t.Frame();   // the controller's first frame: its set-up
    }
    void TearDown() override {
        t.world.time().setTimeScale(1);
        ResetProcessState();
    }
    platform::SceneNode* N(const char* name) { return t.Node(name); }
};

}  // namespace rb::test
