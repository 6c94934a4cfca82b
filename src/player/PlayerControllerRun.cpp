// The timed side of the car: the start sequence, the acceleration ramp, the fuel clock and the
// petrol notice. All waits are in scaled game time, so a pause freezes them where they are.
#include "platform/core/World.h"
#include "player/PlayerController.h"
#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"

namespace rb {

platform::FrameRoutine PlayerController::PrepareRunning() {
    using platform::WaitSeconds;
    co_await WaitSeconds{1};
    if (GameParams::sound) {
        GameParams::PlaySound(startSound, 0);
        co_await WaitSeconds{4};
    }
    GameParams::finishStartSound = true;

    // Three beeps one second apart while the car blinks, then the go beep.
    GameParams::PlaySound(count1Sound, 0);
    co_await WaitSeconds{0.25f};
    SetVisible(false);
    co_await WaitSeconds{0.25f};
    SetVisible(true);
    co_await WaitSeconds{0.25f};
    SetVisible(false);
    co_await WaitSeconds{0.25f};

    SetVisible(true);
    GameParams::PlaySound(count1Sound, 0);
    co_await WaitSeconds{0.25f};
    SetVisible(false);
    co_await WaitSeconds{0.25f};
    SetVisible(true);
    co_await WaitSeconds{0.25f};
    SetVisible(false);
    co_await WaitSeconds{0.25f};

    SetVisible(true);
    GameParams::PlaySound(count1Sound, 0);
    co_await WaitSeconds{1};

    // Go: the traffic drives off first, the car follows a second later.
    GameParams::PlaySound(count2Sound, 0);
    CarParams::ENEMY_SPEED = 12;
    co_await WaitSeconds{1};

    StartRoutine(CountDown());
    StartRoutine(StartRunning(5));
}

platform::FrameRoutine PlayerController::StartRunning(float overTime) {
    if (GameParams::sound && !runSound.isPlaying()) runSound.Play();
    double startTime = Now();
    while (Now() < startTime + overTime && ShapeEnabled()) {
        CarParams::speed = platform::Lerp(0, CarParams::MAX_SPEED, static_cast<float>((Now() - startTime) / overTime));
        UpdateEngineSound();
        SetSpeedText();
        co_await platform::NextFrame{};
    }
    // A crash during the ramp leaves the speed at 0.
    if (ShapeEnabled()) {
        CarParams::speed = CarParams::MAX_SPEED;
        UpdateEngineSound();
        SetSpeedText();
    }
}

platform::FrameRoutine PlayerController::CountDown() {
    // Checks before it waits: the run ends in the step that shows 000.
    for (;;) {
        if (GameParams::seconds <= 0) {
            if (GameController* gc = gameController.get()) gc->GameOver();
            co_return;
        }
        co_await platform::WaitSeconds{GameParams::timePerSecond};
        GameParams::seconds -= 1;
        UpdateTimeText();
    }
}

platform::FrameRoutine PlayerController::PetrolText(float showTime, platform::Vec3 pos) {
    if (platform::SceneNode* t = petrolText.get()) {
        t->localPosition = pos;
        t->SetActive(true);
    }
    co_await platform::WaitSeconds{showTime};
    if (platform::SceneNode* t = petrolText.get()) t->SetActive(false);
}

}  // namespace rb
