// Trucks: the truck step, the engine band, the wall rule and the lane-changing truck.
#include "traffic/StruckControllers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "player/PlayerController.h"
#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"

namespace rb {

void StruckController1::Start() { engine = platform::TakeAudio(node(), 0); }

void StruckController1::Update() { TruckStep(); }

bool StruckController1::TruckStep() {
    float y = node().localPosition.y;
    if (y <= CarParams::Y_TO_ADD_SCORE) AddScore();
    if (RemoveIfOutside()) return false;
    if (GameParams::sound) {
        bool audible = world().time().timeScale() != 0 && y >= ENGINE_MIN_Y && y <= ENGINE_MAX_Y;
        if (audible && !engine.isPlaying()) engine.Play();
        else if (!audible && engine.isPlaying()) engine.Stop();
    }
    Scroll(CarParams::speed - CarParams::ENEMY_SPEED);
    return true;
}

void StruckController1::AddScore() {
    if (_addedScore) return;
    _addedScore = true;
    platform::SceneNode* p = _player.get();
    if (!p) return;
    if (auto* car = p->GetBehaviour<PlayerController>()) car->AddScore(100);
}

void StruckController1::OnTriggerEnter(const platform::Contact& c) {
    if (node().destroyed()) return;
    // Only a road edge harms a truck, and it gives no points for it.
    if (c.tag == "wall") Explode();
}

void StruckController2::Update() {
    if (!TruckStep()) return;
    platform::SceneNode* player = _player.get();
    GameController* gc = _gameController.get();
    if (_hasMoveLeftRight || !player || !gc) return;
    if (node().localPosition.y > player->localPosition.y + 7.0f) return;
    _hasMoveLeftRight = true;
    float x = node().localPosition.x;
    LaneChoice c = gc->TargetDistanceMove(x);
    // A truck keeps 0.07 further inside the road than a car.
    float target = std::clamp(x + c.shift, c.lowest + 0.07f, c.highest - 0.07f);
    StartRoutine(MoveLeftRight(target));
}

platform::FrameRoutine StruckController2::MoveLeftRight(float target) {
    return OneWayMove(target, std::fabs(target - node().localPosition.x) / 1.5f);
}

}  // namespace rb
