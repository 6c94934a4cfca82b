#pragma once
// A player car built in code: the car node with its seven sounds, box shape and shadow, the three
// head-up texts, the petrol notice and an explosion template; the run state reset to a fresh race.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "player/PlayerController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"
#include "support/ProcessState.h"
#include "support/TestWorld.h"

namespace rb::test {

// Seconds of game time to a fraction of a frame.
constexpr double kFrame = 1.0 / 60.0;

class CarFixture : public ::testing::Test {
protected:
    TestWorld t;
    platform::World& w = t.world;
    platform::SceneNode* car = nullptr;
    platform::SceneNode* shadow = nullptr;
    platform::SceneNode* speedText = nullptr;
    platform::SceneNode* timeText = nullptr;
    platform::SceneNode* scoreText = nullptr;
    platform::SceneNode* petrolText = nullptr;
    PlayerController* pc = nullptr;
    platform::NodeTemplate boom;

    void SetUp() override {
        ResetProcessState();
        w.time().setTimeScale(1);
        car = w.CreateNode("player");
        car->tag = "Player";
        car->localPosition = {0, -2.5f, -1};
        car->sprite.emplace();
        car->shape = platform::TriggerShape{};
        car->shape->size = {0.5f, 0.94f};
        const char* clips[7] = {"count1", "count2", "engine_loop", "petrol_pickup", "impact", "brake", "start_jingle"};
        const float lengths[7] = {0.22f, 0.7f, 1.0f, 0.72f, 0.5f, 0.9f, 4.0f};
        for (int i = 0; i < 7; ++i) {
            auto& a = car->audio.emplace_back();
            a.clip = clips[i];
            a.clipLength = lengths[i];
            a.loop = i == 2;
        }
        shadow = w.CreateNode("playerShadow", car);
        shadow->sprite.emplace();
        auto text = [&](const char* name, const char* initial) {
            platform::SceneNode* n = w.CreateNode(name);
            n->text.emplace();
            n->text->text = initial;
            return n;
        };
        speedText = text("speedText", "000 km/h");
        timeText = text("timeText", "100");
        scoreText = text("scoreText", "000000");
        petrolText = w.CreateNode("petrolText");
        petrolText->SetActive(false);

        boom.name = "boom";
        boom.root.name = "boom";
        boom.root.behaviours.push_back({"BoomController", {}});

        pc = w.AddBehaviour<PlayerController>(car);
        pc->playerShadow = shadow;
        pc->speedText = speedText;
        pc->timeText = timeText;
        pc->scoreText = scoreText;
        pc->petrolText = petrolText;
        pc->boomTemplate = &boom;
    }
    void TearDown() override { ResetProcessState(); }

    platform::AudioSource& Sound(int i) { return car->audio[static_cast<size_t>(i)]; }
    double Now() { return w.time().gameTime(); }
    // Runs frames until the condition holds (or the limit in seconds passes); the game time then.
    template <class F>
    double RunUntil(F cond, double limit = 60) {
        double end = Now() + limit;
        while (!cond() && Now() < end) t.Frame();
        return Now();
    }
    // Skips the start sequence: the car at full speed, the traffic at its speed.
    void RunToFullSpeed() {
        RunUntil([] { return CarParams::speed == CarParams::MAX_SPEED; }, 20);
        ASSERT_EQ(CarParams::speed, CarParams::MAX_SPEED);
    }
    int Count(const std::string& name) { return static_cast<int>(w.FindNodes(name, false).size()); }
};

}  // namespace rb::test
