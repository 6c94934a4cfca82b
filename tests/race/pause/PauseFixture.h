#pragma once
// The real race scene with its pause layer, a recorder of the operations the controller sends to
// the car, and helpers for the back key, presses and releases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"
#include "support/ProcessState.h"
#include "support/TestWorld.h"

namespace rb::test {

// Records, in order, every named car operation the controller sends to the player node.
class CarOperationRecorder : public platform::Behaviour {
public:
    std::vector<std::string> sent;
    void Awake() override {
        for (const char* op : {"StopStartSound", "StopEngineSound", "PlayEngineSound", "PlayStartSound", "StartCountDown"})
            RegisterOperation(op, [this, op] { sent.emplace_back(op); });
    }
};

class PauseFixture : public ::testing::Test {
protected:
    TestWorld t;
    GameController* gc = nullptr;
    CarOperationRecorder* car = nullptr;

    void SetUp() override {
        // The shared run state lives for the process: start every test from a fresh run.
        ResetProcessState();
        GameParams::rateShown = true;   // past the rate-us gate unless a test says otherwise

        ASSERT_TRUE(t.Load(1));
        gc = t.world.FindBehaviour<GameController>();
        ASSERT_NE(gc, nullptr);
        if (!gc->player) gc->player = t.world.CreateNode("player");
        car = t.world.AddBehaviour<CarOperationRecorder>(gc->player.get());
        t.Frame();   // the controller's first frame: rest positions and sounds
    }

    void Back() {
        t.world.input().backDown = true;
        t.Frame();
    }
    // Presses or releases the pointer at a world point, in one frame.
    void PointerAt(platform::Vec3 p, bool down) {
        auto& in = t.world.input();
        in.pointer = t.world.camera().WorldToScreen(p);
        if (down) { in.pointerDown = true; in.pointerHeld = true; }
        else { in.pointerUp = true; in.pointerHeld = false; }
        t.Frame();
    }
    void Press(const std::string& path) { t.PointerOn(path, true); t.Frame(); }
    void Release(const std::string& path) { t.PointerOn(path, false); t.Frame(); }

    bool Active(const std::string& path) {
        auto* n = t.Node(path);
        return n && n->activeInHierarchy();
    }
    std::string Text(const std::string& path) {
        auto* n = t.Node(path);
        return n && n->text ? n->text->text : "<no text>";
    }
    std::string SpriteName(const std::string& path) {
        auto* n = t.Node(path);
        return n && n->sprite && n->sprite->sprite ? n->sprite->sprite->name : "<no sprite>";
    }
    float TimeScale() { return t.world.time().timeScale(); }
    bool Playing(const platform::AudioRef& a) { return a.isPlaying(); }
    std::optional<int> Saved(const std::string& key) { return t.prefs.GetInt("adjflakjdfadfjs." + key); }
};

}  // namespace rb::test
