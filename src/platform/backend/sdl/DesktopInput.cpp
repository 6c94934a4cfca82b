#include "platform/backend/sdl/DesktopInput.h"

namespace platform {

namespace {

Vec2 MapMouse(int x, int y, const WindowGeometry& g) {
    return WindowToView({static_cast<float>(x), static_cast<float>(y)}, g.windowWidth, g.windowHeight, g.drawableWidth,
                        g.drawableHeight, g.view);
}

// Touch positions come as fractions of the window.
Vec2 MapFinger(float fx, float fy, const WindowGeometry& g) {
    return {fx * static_cast<float>(g.drawableWidth) - static_cast<float>(g.view.x),
            fy * static_cast<float>(g.drawableHeight) - static_cast<float>(g.view.y)};
}

}  // namespace

DesktopInput::~DesktopInput() { CloseAccelerometer(); }

void DesktopInput::CloseAccelerometer() {
    if (accel_) SDL_SensorClose(accel_);
    accel_ = nullptr;
}

void DesktopInput::BeginFrame(InputState& in) {
    in.BeginFrame();
    if (releasePending_) {
        releasePending_ = false;
        in.pointer = releaseAt_;
        in.pointerUp = true;
        in.pointerHeld = false;
    }
}

// A release in the same frame as its press waits for the next frame, so that a quick click
// shows as a press and then a release, as it would on a slower frame.
void DesktopInput::Release(InputState& in, Vec2 at) {
    owner_ = Owner::None;
    if (in.pointerDown) {
        releasePending_ = true;
        releaseAt_ = at;
        return;
    }
    in.pointer = at;
    in.pointerUp = true;
    in.pointerHeld = false;
}

void DesktopInput::Handle(const SDL_Event& e, InputState& in, const WindowGeometry& g) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; the finger events below handle those.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || owner_ == Owner::Finger ||
                releasePending_)
                break;
            owner_ = Owner::Mouse;
            in.pointer = MapMouse(e.button.x, e.button.y, g);
            in.pointerDown = true;
            in.pointerHeld = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || owner_ != Owner::Mouse) break;
            Release(in, MapMouse(e.button.x, e.button.y, g));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ == Owner::Finger) break;
            in.pointer = MapMouse(e.motion.x, e.motion.y, g);
            break;
        case SDL_FINGERDOWN:
            if (owner_ != Owner::None || releasePending_) break;   // a second finger (or a finger while the mouse holds) does nothing
            owner_ = Owner::Finger;
            finger_ = e.tfinger.fingerId;
            touch_ = e.tfinger.touchId;
            in.pointer = MapFinger(e.tfinger.x, e.tfinger.y, g);
            in.pointerDown = true;
            in.pointerHeld = true;
            break;
        case SDL_FINGERMOTION:
            if (owner_ == Owner::Finger && e.tfinger.fingerId == finger_ && e.tfinger.touchId == touch_)
                in.pointer = MapFinger(e.tfinger.x, e.tfinger.y, g);
            break;
        case SDL_FINGERUP:
            if (owner_ != Owner::Finger || e.tfinger.fingerId != finger_ || e.tfinger.touchId != touch_) break;
            Release(in, MapFinger(e.tfinger.x, e.tfinger.y, g));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode key = e.key.keysym.sym;
            if (down && !e.key.repeat && (key == SDLK_ESCAPE || key == SDLK_AC_BACK)) in.backDown = true;
            if (key == SDLK_LEFT) in.leftHeld = down;
            if (key == SDLK_RIGHT) in.rightHeld = down;
            break;
        }
        default:
            break;
    }
}

void DesktopInput::ReleaseAll(InputState& in) {
    if (owner_ != Owner::None) Release(in, in.pointer);
    in.leftHeld = in.rightHeld = false;
}

void DesktopInput::OpenAccelerometer() {
    for (int i = 0; i < SDL_NumSensors() && !accel_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel_ = SDL_SensorOpen(i);
}

void DesktopInput::EndEvents(InputState& in) {
    if (!accel_) return;
    float data[3] = {0, 0, 0};
    // SDL reports the push against gravity in m/s^2 (x to the right of the portrait screen); the
    // game reads gravity's own direction in g, as phone engines do: right edge down is positive x.
    if (SDL_SensorGetData(accel_, data, 3) == 0) in.accelX = -data[0] / SDL_STANDARD_GRAVITY;
}

}  // namespace platform
