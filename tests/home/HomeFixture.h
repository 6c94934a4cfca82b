#pragma once
// The real home scene, loaded headless, with the saved settings at their first-start values.
#include <gtest/gtest.h>

#include <string>

#include "home/HomeController.h"
#include "state/GameParams.h"
#include "support/ProcessState.h"
#include "support/TestWorld.h"

namespace rb::test {

struct HomeScene : ::testing::Test {
    TestWorld t;
    HomeController* home = nullptr;

    void SetUp() override {
        ResetProcessState();
        ASSERT_TRUE(t.Load(0));
        t.Frame();   // the controller's first frame
        home = t.world.FindBehaviour<HomeController>();
        ASSERT_NE(home, nullptr);
    }

    platform::SceneNode* N(const std::string& path) { return t.Node(path); }
    platform::Vec3 Local(const std::string& path) { return N(path)->localPosition; }
    bool Active(const std::string& path) { return N(path)->activeInHierarchy(); }
    bool ClickPlaying() { return N("homeController")->audio.at(0).isPlaying(); }
    // Lets a click that is playing end.
    void Quiet() { t.RunFor(0.2); }
    void Press(const std::string& path) {
        t.PointerOn(path, true);
        t.Frame();
    }
    void Release(const std::string& path) {
        t.PointerOn(path, false);
        t.Frame();
    }
    // Releases the pointer over a point of the screen (fractions, 0 0 top-left).
    void ReleaseAt(float fx, float fy) {
        auto& in = t.world.input();
        in.pointer = {fx * t.world.camera().screenWidth, fy * t.world.camera().screenHeight};
        in.pointerUp = true;
        in.pointerHeld = false;
        t.Frame();
    }
    std::string SpriteName(const std::string& path) {
        auto* n = N(path);
        return n->sprite && n->sprite->sprite ? n->sprite->sprite->name : "";
    }
};

inline void ExpectNear(const platform::Vec3& a, const platform::Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

}  // namespace rb::test
