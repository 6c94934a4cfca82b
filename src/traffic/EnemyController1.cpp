// Base traffic behaviour: scroll, score once, leave the play area, explode by the tag rules.
#include "traffic/EnemyController1.h"

#include "platform/core/World.h"
#include "player/PlayerController.h"
#include "race/GameController.h"
#include "state/CarParams.h"

namespace rb {

void EnemyController1::Bind(platform::FieldBinder& b) { b.Template("boomTemplate", boomTemplate); }

void EnemyController1::Referrer(GameController* gctr, platform::SceneNode* p) {
    _gameController = gctr;
    _player = p;
}

void EnemyController1::Update() { BaseStep(); }

bool EnemyController1::BaseStep() {
    if (node().localPosition.y <= CarParams::Y_TO_ADD_SCORE) AddScore();
    if (RemoveIfOutside()) return false;
    Scroll(CarParams::speed - CarParams::ENEMY_SPEED);
    return true;
}

bool EnemyController1::RemoveIfOutside() {
    float y = node().localPosition.y;
    if (y <= CarParams::ENEMY_MIN_Y_TO_REMOVE || y >= CarParams::ENEMY_MAX_Y_TO_REMOVE) {
        world().Destroy(&node());
        return true;
    }
    return false;
}

void EnemyController1::Scroll(float downSpeed) {
    node().Translate({0, -downSpeed * world().time().deltaTime(), 0});
}

void EnemyController1::AddScore() {
    if (_addedScore) return;
    _addedScore = true;
    platform::SceneNode* p = _player.get();
    if (!p) return;   // the points are lost, not given later
    if (auto* car = p->GetBehaviour<PlayerController>()) car->AddScore(50);
}

void EnemyController1::OnTriggerEnter(const platform::Contact& c) {
    // Already blown up by another contact of this frame.
    if (node().destroyed()) return;
    const std::string& tag = c.tag;
    // Of two traffic cars that touch, only the lower one blows up; at equal y neither does.
    bool fires = tag == "wall" || IsTruckTag(tag) ||
                 (IsEnemyTag(tag) && node().localPosition.y < c.other->localPosition.y);
    if (!fires) return;
    AddScore();
    Explode();
}

void EnemyController1::Explode() {
    if (const platform::NodeTemplate* boom = boomTemplate.get()) world().Instantiate(*boom, node().localPosition);
    world().Destroy(&node());
}

double EnemyController1::Now() const { return world().time().gameTime(); }

platform::FrameRoutine EnemyController1::OneWayMove(float target, float duration) {
    float startX = node().localPosition.x;
    double startTime = Now();
    while (Now() < startTime + duration && !_inImpact) {
        // Only x: the per-frame step goes on scrolling y.
        node().localPosition.x = platform::Lerp(startX, target, static_cast<float>((Now() - startTime) / duration));
        co_await platform::NextFrame{};
    }
    if (!_inImpact) node().localPosition.x = target;
}

}  // namespace rb
