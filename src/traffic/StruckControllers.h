#pragma once
// Trucks: deadly to the player's car and to traffic, blown up only by a road edge, worth 100
// points when passed. Each carries its own engine loop, audible while the truck is between
// y = -5 and y = 3 and the game is not paused. StruckController2 also changes lane once, from
// 7 units above the player's car.
#include "platform/core/AudioRef.h"
#include "traffic/EnemyController1.h"

namespace rb {

class StruckController1 : public EnemyController1 {
public:
    // The truck's engine loop: the audio source of its own node.
    platform::AudioRef engine;

    static constexpr float ENGINE_MIN_Y = -5;
    static constexpr float ENGINE_MAX_Y = 3;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(const platform::Contact& c) override;
    // The trucks' points: 100, once, only with a player car to give them to.
    void AddScore() override;

protected:
    // Score line, removal, engine and scroll; false when the node was removed.
    bool TruckStep();
};

class StruckController2 : public StruckController1 {
public:
    void Update() override;

protected:
    platform::FrameRoutine MoveLeftRight(float target);
};

}  // namespace rb
