#pragma once
// Road objects built in code: a race controller whose upper road piece can be set to map one or
// another map, a player car, and helpers to place traffic with its behaviour.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "player/PlayerController.h"
#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"
#include "support/ProcessState.h"
#include "support/TestWorld.h"
#include "traffic/EnemyController1.h"

namespace rb::test {

constexpr double kFrame = 1.0 / 60.0;

// Random numbers from a script: each float draw is a + (b - a) x the next fraction; the ranges
// asked for are recorded.
struct ScriptedDraws : TrafficRandom {
    std::deque<float> fractions;
    std::deque<int> ints;
    std::vector<std::pair<float, float>> ranges;
    float Range(float a, float b) override {
        ranges.emplace_back(a, b);
        float f = fractions.empty() ? 0.5f : fractions.front();
        if (!fractions.empty()) fractions.pop_front();
        return a + (b - a) * f;
    }
    int RangeInt(int a, int) override {
        int v = ints.empty() ? a : ints.front();
        if (!ints.empty()) ints.pop_front();
        return v;
    }
};

class TrafficFixture : public ::testing::Test {
protected:
    TestWorld t;
    platform::World& w = t.world;
    GameController* gc = nullptr;
    platform::SceneNode* player = nullptr;
    ScriptedDraws draws;
    platform::NodeTemplate boom;

    void SetUp() override {
        ResetProcessState();
        platform::SceneNode* g = w.CreateNode("gameController");
        gc = w.AddBehaviour<GameController>(g);
        for (const char* name : {"one1", "one2", "two1", "two2", "one2two", "four2one"}) {
            platform::SceneNode* piece = w.CreateNode(name);
            if (std::string(name) == "one1") gc->one1 = piece;
            if (std::string(name) == "one2") gc->one2 = piece;
            if (std::string(name) == "two1") gc->two1 = piece;
            if (std::string(name) == "two2") gc->two2 = piece;
            if (std::string(name) == "one2two") gc->one2two = piece;
            if (std::string(name) == "four2one") gc->four2one = piece;
        }
        gc->trafficRandom = &draws;
        player = w.CreateNode("player");
        player->tag = "Player";
        player->localPosition = {0, -2.5f, -2};
        boom.name = "boom";
        boom.root.name = "boom";
        boom.root.behaviours.push_back({"BoomController", {}});
        t.Frame();   // the controller's first frame: the road starts on map one
        Still();
    }
    void TearDown() override { ResetProcessState(); }
    // Nothing scrolls: positions change only by the behaviour under test.
    static void Still() { CarParams::speed = CarParams::ENEMY_SPEED = 0; }
    void UseMap(const char* upperPiece) { gc->maptail = w.FindNodes(upperPiece, false)[0]; }
    // Gives the player node a car behaviour so that points can be paid to it.
    void ScoringPlayer() {
        w.AddBehaviour<PlayerController>(player);
        t.Frame();
        Still();
    }

    // A node as the race controller clones it: tag, position, behaviour, then Referrer.
    template <class T>
    T* Spawn(const char* name, const char* tag, float x, float y, bool withPlayer = true) {
        platform::SceneNode* n = w.CreateNode(name);
        n->tag = tag;
        n->localPosition = {x, y, -2};
        n->shape = platform::TriggerShape{};
        T* b = w.AddBehaviour<T>(n);
        b->boomTemplate = &boom;
        b->Referrer(gc, withPlayer ? player : nullptr);
        return b;
    }
    // The other side of a contact, with its tag.
    platform::SceneNode* Other(const char* tag, float y = 0) {
        platform::SceneNode* n = w.CreateNode(std::string("other_") + tag);
        n->tag = tag;
        n->localPosition = {0, y, 0};
        return n;
    }
    void Touch(platform::Behaviour* b, platform::SceneNode* other) { b->OnTriggerEnter({other, other->tag}); }
    int Count(const std::string& name) { return static_cast<int>(w.FindNodes(name, false).size()); }
    double Now() { return w.time().gameTime(); }
};

}  // namespace rb::test
