#pragma once
// Traffic that changes lane once when it comes within a fixed distance above the player's car:
//   EnemyController2  from 4.5 above, shift from TargetDistanceMove, one way at 2.2 units/s
//   EnemyController3  from 5.0 above, shift from TargetDistanceMove, out and back at 2 units/s
//   EnemyController5  from 3.8 above, shift from TargetDistanceMove, one way at 2 units/s
//   EnemyController6  from 3.8 above, towards the player's side (DistanceAndRange), one way at 2 units/s
// A bump by the player's car (inImpact) ends a move where it is.
#include "traffic/EnemyController1.h"

namespace rb {

struct LaneChoice;

// The per-frame step the four share: the base step, then the lane change once in range.
class LaneChangingEnemy : public EnemyController1 {
public:
    void Update() override;

protected:
    // How far above the player's car the lane change starts.
    virtual float StartDistance() const = 0;
    // The new x, from the car's x when the change starts.
    virtual float Target(GameController& gc, float x) = 0;
    virtual platform::FrameRoutine MoveLeftRight(float target) = 0;
    // x + shift, kept inside the choice's range.
    static float ClampedTarget(float x, const LaneChoice& c);
};

class EnemyController2 : public LaneChangingEnemy {
protected:
    float StartDistance() const override { return 4.5f; }
    float Target(GameController& gc, float x) override;
    platform::FrameRoutine MoveLeftRight(float target) override;
};

class EnemyController3 : public LaneChangingEnemy {
protected:
    float StartDistance() const override { return 5.0f; }
    float Target(GameController& gc, float x) override;
    platform::FrameRoutine MoveLeftRight(float target) override;
};

class EnemyController5 : public LaneChangingEnemy {
protected:
    float StartDistance() const override { return 3.8f; }
    float Target(GameController& gc, float x) override;
    platform::FrameRoutine MoveLeftRight(float target) override;
};

class EnemyController6 : public LaneChangingEnemy {
protected:
    float StartDistance() const override { return 3.8f; }
    float Target(GameController& gc, float x) override;
    platform::FrameRoutine MoveLeftRight(float target) override;
};

}  // namespace rb
