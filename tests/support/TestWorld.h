#pragma once
// A headless world for tests, in a few lines:
//
//   rb::test::TestWorld t;                 // every game behaviour registered, memory preferences
//   ASSERT_TRUE(t.Load(1));                // the real race scene (or build nodes by hand)
//   t.Frames(60);                          // one second of 1/60 s frames
//   auto* car = t.Node("player");          // the one live node of that name or path
//
// Services::prefs points at t.prefs and Services::urls at t.urls while the fixture lives.
#include <gtest/gtest.h>

#include <string>

#include "app/GameModules.h"
#include "platform/backend/headless/HeadlessUrlOpener.h"
#include "platform/core/DriverHooks.h"
#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Config.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Services.h"

namespace rb::test {

class TestWorld {
public:
    platform::AssetCatalog assets{RB_ASSET_DIR};
    platform::BehaviourRegistry registry;
    platform::MemoryPrefsStore prefs;
    platform::HeadlessUrlOpener urls;
    platform::Config config;
    platform::World world{assets, registry};

    TestWorld() {
        RegisterGameModules(registry, platform::DriverHooks::Instance());
        std::string err;
        config.Load(assets.Path("config.json"), "", &err);
        platform::Services::prefs = &prefs;
        platform::Services::urls = &urls;
        platform::Services::config = &config;
        world.SetSceneList({"scenes/home.json", "scenes/race.json"});
    }
    ~TestWorld() {
        platform::Services::prefs = nullptr;
        platform::Services::urls = nullptr;
        platform::Services::config = nullptr;
    }

    // Loads a real scene at once; on failure the test fails with the loader's message.
    bool Load(int index) {
        std::string err;
        bool ok = world.LoadSceneNow(index, &err);
        EXPECT_TRUE(ok) << err;
        return ok;
    }
    // One frame of dt real seconds; input edges are cleared before it unless keepInput.
    void Frame(double dt = 1.0 / 60.0) {
        world.Step(dt);
        world.AdvanceAudio(static_cast<float>(dt));
        world.input().BeginFrame();
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Runs frames until the given seconds of real time have passed.
    void RunFor(double seconds, double dt = 1.0 / 60.0) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }

    // The one live node with that name or path (nullptr and a test failure otherwise).
    platform::SceneNode* Node(const std::string& path) {
        auto found = world.FindNodes(path, false);
        EXPECT_EQ(found.size(), 1u) << "nodes named " << path;
        return found.size() == 1 ? found[0] : nullptr;
    }
    // Presses (down) or releases (up) the pointer on a node's trigger shape, for the next frame.
    void PointerOn(const std::string& path, bool down) {
        platform::SceneNode* n = Node(path);
        if (!n || !n->shape) return;
        auto p = n->TransformPoint({n->shape->offset.x, n->shape->offset.y, 0});
        auto& in = world.input();
        in.pointer = world.camera().WorldToScreen(p);
        if (down) { in.pointerDown = true; in.pointerHeld = true; }
        else { in.pointerUp = true; in.pointerHeld = false; }
    }
    // Press in one frame, release in the next.
    void Tap(const std::string& path) {
        PointerOn(path, true);
        Frame();
        PointerOn(path, false);
        Frame();
    }
};

}  // namespace rb::test
