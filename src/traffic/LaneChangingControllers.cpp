// Lane-changing traffic: when to start, where to go and how to get there.
#include "traffic/LaneChangingControllers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "race/GameController.h"

namespace rb {

void LaneChangingEnemy::Update() {
    // False means the node was just destroyed, so no routine may be started on it.
    if (!BaseStep()) return;
    platform::SceneNode* player = _player.get();
    GameController* gc = _gameController.get();
    // With the player or controller gone the flag stays clear, and the test is repeated next
    // frame.
    if (_hasMoveLeftRight || !player || !gc) return;
    // Heights after this frame's scroll.
    if (node().localPosition.y > player->localPosition.y + StartDistance()) return;
    // Set before the routine starts, so later frames do not start a second move over the first.
    _hasMoveLeftRight = true;
    float target = Target(*gc, node().localPosition.x);
    StartRoutine(MoveLeftRight(target));
}

float LaneChangingEnemy::ClampedTarget(float x, const LaneChoice& c) {
    // With x 1.2, shift 0.5 and highest 1.4 the target is 1.4. std::clamp needs lowest to be no
    // greater than highest.
    return std::clamp(x + c.shift, c.lowest, c.highest);
}

float EnemyController2::Target(GameController& gc, float x) { return ClampedTarget(x, gc.TargetDistanceMove(x)); }

platform::FrameRoutine EnemyController2::MoveLeftRight(float target) {
    // Time grows with distance, giving a steady 2.2 units per second: 1.1 units take 0.5 seconds.
    return OneWayMove(target, std::fabs(target - node().localPosition.x) / 2.2f);
}

float EnemyController3::Target(GameController& gc, float x) { return ClampedTarget(x, gc.TargetDistanceMove(x)); }

platform::FrameRoutine EnemyController3::MoveLeftRight(float target) {
    float startX = node().localPosition.x;
    // Half a second per unit each way: 1.5 units take 0.75 seconds out and as long back. At zero
    // distance neither loop runs, so nothing is divided by zero.
    float duration = std::fabs(target - startX) * 0.5f;
    double startTime = Now();
    // Out to the target...
    while (Now() < startTime + duration && !_inImpact) {
        node().localPosition.x = platform::Lerp(startX, target, static_cast<float>((Now() - startTime) / duration));
        co_await platform::NextFrame{};
    }
    // ...and back from wherever the out phase ended.
    startTime = Now();
    // No frame passes between the loops, so a bump that ended the first one skips this one too and
    // x stays where it was.
    while (Now() < startTime + duration && !_inImpact) {
        node().localPosition.x = platform::Lerp(target, startX, static_cast<float>((Now() - startTime) / duration));
        co_await platform::NextFrame{};
    }
    // The last pass of the loop falls short of the full way, so the exact start is set here.
    if (!_inImpact) node().localPosition.x = startX;
}

float EnemyController5::Target(GameController& gc, float x) { return ClampedTarget(x, gc.TargetDistanceMove(x)); }

platform::FrameRoutine EnemyController5::MoveLeftRight(float target) {
    return OneWayMove(target, std::fabs(target - node().localPosition.x) * 0.5f);
}

float EnemyController6::Target(GameController& gc, float x) {
    // Both x are read before the choice is drawn; at equal x the car moves left.
    float playerX = _player.get() ? _player->localPosition.x : x;
    LaneChoice c = gc.DistanceAndRange(x);
    // The shift goes towards the player's side, and only the bound on that side is applied.
    if (x < playerX) return std::min(x + c.shift, c.highest);
    return std::max(x - c.shift, c.lowest);
}

platform::FrameRoutine EnemyController6::MoveLeftRight(float target) {
    return OneWayMove(target, std::fabs(target - node().localPosition.x) * 0.5f);
}

}  // namespace rb
