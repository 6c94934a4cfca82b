// The player's car: set-up, steering, visibility, the head-up texts and the by-name operations.
#include "player/PlayerController.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/World.h"
#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"

namespace rb {

namespace {

// Decimal, at least `digits` digits, zero-padded on the left; never cut.
std::string Padded(int value, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", digits, value);
    return buf;
}

}  // namespace

void PlayerController::Bind(platform::FieldBinder& b) {
    b.Template("boomTemplate", boomTemplate);
    b.Node("playerShadow", playerShadow);
    b.Node("petrolText", petrolText);
    b.Node("speedText", speedText);
    b.Node("timeText", timeText);
    b.Node("scoreText", scoreText);
    b.Behaviour("gameController", gameController);
}

void PlayerController::Awake() {
    RegisterOperation("StopStartSound", [this] { StopStartSound(); });
    RegisterOperation("StopEngineSound", [this] { StopEngineSound(); });
    RegisterOperation("PlayEngineSound", [this] { PlayEngineSound(); });
    RegisterOperation("PlayStartSound", [this] { PlayStartSound(); });
    RegisterOperation("StartCountDown", [this] { StartCountDown(); });
}

void PlayerController::Start() {
    platform::SceneNode& n = node();
    count1Sound = platform::TakeAudio(n, 0);
    count2Sound = platform::TakeAudio(n, 1);
    runSound = platform::TakeAudio(n, 2);
    petrolImpactSound = platform::TakeAudio(n, 3);
    impactSound = platform::TakeAudio(n, 4);
    bakeSound = platform::TakeAudio(n, 5);
    startSound = platform::TakeAudio(n, 6);

    // The race starts with the car and the traffic at rest.
    CarParams::ENEMY_SPEED = 0;
    CarParams::speed = 0;
    StartRoutine(PrepareRunning());
}

void PlayerController::Update() { CarUpdate(); }

void PlayerController::CarUpdate() {
    if (GameParams::controlType == GameParams::TOUCH) CarTouch();
    else CarTilt();
}

void PlayerController::CarTouch() {
    const platform::InputState& in = world().input();
    if (isImpact) return;
    float direction;
    if (in.pointerHeld) {
        // The left half steers left, the right half (with the middle column) steers right.
        float halfWidth = static_cast<float>(world().camera().screenWidth / 2);
        direction = in.pointer.x >= halfWidth ? 1.0f : -1.0f;
    } else if (in.leftHeld != in.rightHeld) {
        // Desktop keys: a held key stands for a finger held on that half.
        direction = in.rightHeld ? 1.0f : -1.0f;
    } else {
        return;
    }
    v = platform::Vec3(0.02f * direction, 0, 0);
    float dt = world().time().deltaTime();
    node().Translate(v * dt * CarParams::MAX_LEFT_RIGHT_SPEED * CarParams::speed / CarParams::MAX_SPEED);
}

void PlayerController::CarTilt() {
    if (isImpact) return;
    const platform::InputState& in = world().input();
    float keyTilt = (in.rightHeld ? KEY_TILT : 0.0f) - (in.leftHeld ? KEY_TILT : 0.0f);
    float a = in.accelX + keyTilt;
    // The squared length of (a, 0, 0) is taken in double, so no float reading overflows it: any reading
    // past the limit, an infinite one too, counts as 1 g its way. A reading that is not a number
    // steers nothing, so the car's x stays finite whatever the sensor says.
    if (std::isnan(a)) a = 0;
    if (static_cast<double>(a) * a > 120) a = a > 0 ? 1.0f : -1.0f;
    platform::Vec3 dir(a, 0, 0);
    float dt = world().time().deltaTime();
    node().Translate(dir * dt * CarParams::MAX_LEFT_RIGHT_SPEED_TILT * CarParams::speed / CarParams::MAX_SPEED);
}

void PlayerController::SetVisible(bool b) {
    if (node().sprite) node().sprite->enabled = b;
    platform::SceneNode* shadow = playerShadow.get();
    if (shadow && shadow->sprite) shadow->sprite->enabled = b;
}

void PlayerController::AddScore(int scr) {
    GameParams::score += scr;
    UpdateScoreText();
}

void PlayerController::UpdateTimeText() {
    if (GameParams::seconds < 0) GameParams::seconds = 0;
    ui::SetText(timeText, Padded(GameParams::seconds, 3));
}

void PlayerController::SetSpeedText() {
    float shown = CarParams::speed / CarParams::MAX_SPEED * GameParams::displaySpeed;
    ui::SetText(speedText, Padded(static_cast<int>(shown), 3) + " km/h");
}

void PlayerController::UpdateScoreText() { ui::SetText(scoreText, Padded(GameParams::score, 6)); }

void PlayerController::UpdateEngineSound() {
    if (!runSound.isPlaying()) return;
    runSound.setPitch(CarParams::speed / CarParams::MAX_SPEED * 0.4f + 0.8f);
}

void PlayerController::StopStartSound() {
    if (startSound.isPlaying()) startSound.Pause();
}

void PlayerController::StopEngineSound() {
    if (runSound.isPlaying()) runSound.Pause();
}

void PlayerController::PlayEngineSound() {
    if (GameParams::sound && !runSound.isPlaying() && CarParams::speed > 0) runSound.Play();
}

void PlayerController::PlayStartSound() {
    if (GameParams::sound && !startSound.isPlaying() && !GameParams::finishStartSound)
        GameParams::PlaySound(startSound, 0);
}

void PlayerController::StartCountDown() {
    platform::SceneNode* t = timeText.get();
    if (t && t->text) t->text->color = platform::kWhite;
    // The refilled fuel shows at once, not only at the new clock's first tick.
    UpdateTimeText();
    StartRoutine(CountDown());
}

bool PlayerController::ShapeEnabled() const { return !node().shape || node().shape->enabled; }

void PlayerController::SetShapeEnabled(bool enabled) {
    if (node().shape) node().shape->enabled = enabled;
}

double PlayerController::Now() const { return world().time().gameTime(); }

}  // namespace rb
