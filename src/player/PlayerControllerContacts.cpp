// The player's car meets something: a crash into a road edge or a truck, a petrol can, or a bump
// into a traffic car or an orb, and the routines that play these out over the next frames.
#include <string>

#include "platform/core/World.h"
#include "player/PlayerController.h"
#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"
#include "traffic/EnemyController1.h"

namespace rb {

void PlayerController::OnTriggerEnter(const platform::Contact& c) {
    // A crash earlier in this same physics step has already turned the shape off: the car is
    // gone from the road, so a second edge or truck, or a bump, at the same instant does nothing
    // more. A petrol can touched at that instant still pays: it takes itself off the road for it.
    const bool crashed = !ShapeEnabled();
    const std::string& tag = c.tag;
    platform::SceneNode* other = c.other;

    // Crash: a road edge or a truck.
    if (tag == "wall" || tag == "struck_1" || tag == "struck_2") {
        if (crashed) return;
        GameParams::playerHasCrash = true;
        GameParams::seconds -= 5;
        if (GameParams::seconds < 0) GameParams::seconds = 0;
        UpdateTimeText();
        if (GameController* gc = gameController.get()) gc->BoomPlayer();
        CarParams::speed = 0;
        if (const platform::NodeTemplate* boom = boomTemplate.get()) world().Instantiate(*boom, node().localPosition);
        StartRoutine(DestroySched());
        return;
    }

    // Petrol: the can removes itself on the same contact.
    if (tag == "petrol") {
        GameParams::seconds += 7;
        UpdateTimeText();
        AddScore(1000);
        GameParams::PlaySound(petrolImpactSound, 0);
        platform::Vec3 at = other->localPosition;
        StartRoutine(PetrolText(0.3f, {at.x, at.y, -3}));
        return;
    }

    // Bump: traffic cars and orbs, each only once.
    if (crashed) return;
    EnemyController1* enemy = other->GetBehaviour<EnemyController1>();
    if (!enemy || enemy->inImpact()) return;
    // s = -1: the car is right of the other node and is pushed right; equal x counts as +1.
    float s = node().localPosition.x > other->localPosition.x ? -1.0f : 1.0f;
    node().localRotation = -30 * s;
    isImpact = true;
    enemy->setInImpact(true);
    StartRoutine(SlowSpeed(0.5f, -0.85f * s));
    if (tag != "orb") {
        GameParams::PlaySound(impactSound, 0);
        StartRoutine(ImpactEnemy(other, 0.5f, {0.7f * s, 0.7f, 0}));
    }
    GameParams::PlaySound(bakeSound, 0.2f);
}

platform::FrameRoutine PlayerController::SlowSpeed(float overTime, float distance) {
    // Skid: 65 % of full speed at once, a slide sideways while turned.
    double startTime = Now();
    CarParams::speed = CarParams::MAX_SPEED * 0.65f;
    float target = CarParams::speed;
    UpdateEngineSound();
    SetSpeedText();
    float origin = node().localPosition.x;
    float endX = origin + distance;
    while (Now() < startTime + overTime) {
        node().localPosition.x = platform::Lerp(origin, endX, static_cast<float>((Now() - startTime) / overTime));
        co_await platform::NextFrame{};
    }
    node().localPosition.x = endX;
    isImpact = false;
    startTime = Now();
    node().localRotation = 0;

    // Recovery: back to full speed, unless a crash has turned the shape off meanwhile.
    while (Now() < startTime + overTime && ShapeEnabled()) {
        CarParams::speed =
            platform::Lerp(target, CarParams::MAX_SPEED, static_cast<float>((Now() - startTime) / overTime));
        UpdateEngineSound();
        SetSpeedText();
        co_await platform::NextFrame{};
    }
    if (ShapeEnabled()) {
        CarParams::speed = CarParams::MAX_SPEED;
        UpdateEngineSound();
        SetSpeedText();
    }
}

platform::FrameRoutine PlayerController::ImpactEnemy(platform::NodeRef go, float overTime, platform::Vec3 delta) {
    double startTime = Now();
    for (;;) {
        platform::SceneNode* n = go.get();
        if (!n || n->destroyed() || Now() >= startTime + overTime) break;
        n->Translate(delta * (world().time().deltaTime() / overTime));
        co_await platform::NextFrame{};
    }
}

platform::FrameRoutine PlayerController::DestroySched() {
    SetVisible(false);
    SetShapeEnabled(false);
    if (runSound.isPlaying()) runSound.Pause();

    co_await platform::WaitSeconds{2.5f};

    // Rebuilt on the road at x = 0, straight, and ramping up from rest again.
    node().localPosition.x = 0;
    node().localRotation = 0;
    SetShapeEnabled(true);
    SetVisible(true);
    if (GameParams::sound && !runSound.isPlaying()) runSound.Play();
    StartRoutine(StartRunning(5));
}

}  // namespace rb
