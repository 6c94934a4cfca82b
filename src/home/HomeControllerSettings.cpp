// Control mode (touch or tilt: the sliding frame, its arrows and the two mode buttons) and the
// sound button. Each setting is saved the moment it changes.
#include "home/HomeController.h"
#include "platform/core/World.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"

namespace rb {

using namespace ui;

namespace {

constexpr platform::Color kArrowDisabled{0.18431373f, 0.18431373f, 0.18431373f, 1.0f};
constexpr platform::Color kModeSelected{0.0f, 1.0f, 0.627451f, 1.0f};

// An arrow can be pressed only while its trigger shape is enabled; dim grey shows that it cannot.
void SetArrowEnabled(const platform::NodeRef& arrow, bool enabled) {
    SetShapeEnabled(arrow, enabled);
    Tint(arrow, enabled ? platform::kWhite : kArrowDisabled);
}

}  // namespace

void HomeController::UpdateControlTypeBt() {
    // Any stored value other than touch paints as tilt.
    bool touch = GameParams::controlType == GameParams::TOUCH;
    SetText(controlModeText, touch ? "Touch Mode" : "Tilt Mode");
    SetLocalPosition(controlFrameObj, {touch ? CONTROL_FRAME_TOUCH_X : CONTROL_FRAME_TILT_X, 0, 0});
    SetArrowEnabled(arrowRightBt, touch);
    SetArrowEnabled(arrowLeftBt, !touch);
    Tint(tiltBt, touch ? platform::kWhite : kModeSelected);
    Tint(touchBt, touch ? kModeSelected : platform::kWhite);
}

void HomeController::OnTiltClick() {
    GameParams::PlaySound(btClick, 0);
    GameParams::controlType = GameParams::TILT;
    GameParams::SaveControlType();
    UpdateControlTypeBt();
}

void HomeController::OnTouchClick() {
    GameParams::PlaySound(btClick, 0);
    GameParams::controlType = GameParams::TOUCH;
    GameParams::SaveControlType();
    UpdateControlTypeBt();
}

void HomeController::ArrowLeftClick() {
    GameParams::PlaySound(btClick, 0);
    StartRoutine(MoveControlFrameLeft(0.3f));
}

void HomeController::ArrowRightClick() {
    GameParams::PlaySound(btClick, 0);
    StartRoutine(MoveControlFrameRight(0.3f));
}

// Slides the frame to touch mode. The mode is saved before the slide starts, and neither arrow
// can be pressed until the slide is over. The mode buttons keep their tints.
platform::FrameRoutine HomeController::MoveControlFrameLeft(float overTime) {
    SetText(controlModeText, "Touch Mode");
    SetArrowEnabled(arrowLeftBt, false);
    GameParams::controlType = GameParams::TOUCH;
    GameParams::SaveControlType();

    double t0 = world().time().gameTime();
    while (t0 + overTime > world().time().gameTime()) {
        float t = static_cast<float>((world().time().gameTime() - t0) / overTime);
        SetLocalPosition(controlFrameObj, {platform::Lerp(CONTROL_FRAME_TILT_X, CONTROL_FRAME_TOUCH_X, t), 0, 0});
        co_await platform::NextFrame{};
    }
    SetLocalPosition(controlFrameObj, {CONTROL_FRAME_TOUCH_X, 0, 0});
    SetArrowEnabled(arrowRightBt, true);
}

// The mirror image: slides the frame to tilt mode.
platform::FrameRoutine HomeController::MoveControlFrameRight(float overTime) {
    SetText(controlModeText, "Tilt Mode");
    SetArrowEnabled(arrowRightBt, false);
    GameParams::controlType = GameParams::TILT;
    GameParams::SaveControlType();

    double t0 = world().time().gameTime();
    while (t0 + overTime > world().time().gameTime()) {
        float t = static_cast<float>((world().time().gameTime() - t0) / overTime);
        SetLocalPosition(controlFrameObj, {platform::Lerp(CONTROL_FRAME_TOUCH_X, CONTROL_FRAME_TILT_X, t), 0, 0});
        co_await platform::NextFrame{};
    }
    SetLocalPosition(controlFrameObj, {CONTROL_FRAME_TILT_X, 0, 0});
    SetArrowEnabled(arrowLeftBt, true);
}

void HomeController::UpdateSoundBt() { SetSprite(soundBt, GameParams::sound ? soundOn : soundOff); }

void HomeController::OnSoundClick() {
    // The click comes before the toggle: heard when switching off, silent when switching on.
    GameParams::PlaySound(btClick, 0);
    GameParams::sound = !GameParams::sound;
    GameParams::SaveSound();
    UpdateSoundBt();
}

}  // namespace rb
