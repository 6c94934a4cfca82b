#pragma once
// PlayerController: the player's car. Steering, contacts and their effects, the start sequence,
// the fuel clock, the head-up texts and the engine sound.
//
// The car node carries seven audio sources, taken on the first frame in this order: count-down
// beep, go beep, engine loop, petrol pick-up, impact, brake, start jingle. The race controller
// reaches the sound and count-down operations by name on the car's node ("StopStartSound",
// "StopEngineSound", "PlayEngineSound", "PlayStartSound", "StartCountDown").
#include "platform/core/AudioRef.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FieldBinder.h"

namespace rb {

class GameController;

class PlayerController : public platform::Behaviour {
public:
    platform::TemplateRef boomTemplate;
    platform::NodeRef playerShadow, petrolText, speedText, timeText, scoreText;
    platform::Ref<GameController> gameController;

    platform::AudioRef count1Sound, count2Sound, runSound, petrolImpactSound, impactSound, bakeSound, startSound;
    // This frame's touch steering step: (0.02 x direction, 0, 0).
    platform::Vec3 v;
    // True while the car skids after a bump; steering is off meanwhile.
    bool isImpact = false;

    // Sideways tilt the desktop Left/Right keys stand for in tilt mode, in g.
    static constexpr float KEY_TILT = 0.1f;

    void Bind(platform::FieldBinder& b) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const platform::Contact& c) override;

    // Shows or hides the car's sprite and its shadow's; nothing else changes.
    void SetVisible(bool b);
    // Adds points to the run's score and rewrites the score text.
    void AddScore(int scr);

    // Head-up texts and the engine pitch.
    void UpdateTimeText();
    void SetSpeedText();
    void UpdateScoreText();
    void UpdateEngineSound();

    // Operations the race controller sends by name.
    void StopStartSound();
    void StopEngineSound();
    void PlayEngineSound();
    void PlayStartSound();
    void StartCountDown();

    // Steering: the per-frame step picks the mode.
    void CarUpdate();
    void CarTouch();
    void CarTilt();

    // Routines.
    platform::FrameRoutine PrepareRunning();
    platform::FrameRoutine StartRunning(float overTime);
    platform::FrameRoutine CountDown();
    platform::FrameRoutine PetrolText(float showTime, platform::Vec3 pos);
    platform::FrameRoutine DestroySched();
    platform::FrameRoutine SlowSpeed(float overTime, float distance);
    platform::FrameRoutine ImpactEnemy(platform::NodeRef go, float overTime, platform::Vec3 delta);

private:
    // Whether the car's trigger shape is on (a crash turns it off until the car is rebuilt).
    bool ShapeEnabled() const;
    void SetShapeEnabled(bool enabled);
    double Now() const;
};

}  // namespace rb
