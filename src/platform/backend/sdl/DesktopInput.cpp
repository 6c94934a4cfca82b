#include "platform/backend/sdl/DesktopInput.h"

namespace platform {

namespace {

// Mouse events come in window coordinates, which can differ from drawable pixels on a high-DPI
// display, so both sizes go into the conversion.
Vec2 MapMouse(int x, int y, const WindowGeometry& g) {
    return WindowToView({static_cast<float>(x), static_cast<float>(y)}, g.windowWidth, g.windowHeight, g.drawableWidth,
                        g.drawableHeight, g.view);
}

// Touch positions come as fractions of the window.
Vec2 MapFinger(float fx, float fy, const WindowGeometry& g) {
    // With a drawable 1080 wide and a view starting at x = 100, a touch at 0.5 lands on 540 - 100
    // = 440. A touch left of the view or above it comes out negative.
    return {fx * static_cast<float>(g.drawableWidth) - static_cast<float>(g.view.x),
            fy * static_cast<float>(g.drawableHeight) - static_cast<float>(g.view.y)};
}

// SDL's key codes as the shared key map names them.
Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_TAB: return Key::Tab;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        default: return Key::Other;
    }
}

}  // namespace

// How far the stick must lean (of 32767) to steer or move the focus.
constexpr int kStickThreshold = 16000;

// DesktopBackend closes both itself before SDL_Quit, and this destructor runs after that. The
// second round does nothing, because the first left a null sensor and an empty pad list.
DesktopInput::~DesktopInput() {
    CloseAccelerometer();
    CloseGamepads();
}

void DesktopInput::CloseGamepads() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
}

void DesktopInput::Steer(InputState& in) const {
    in.leftHeld = keys_.leftHeld() || padLeft_ || stickX_ < 0;
    in.rightHeld = keys_.rightHeld() || padRight_ || stickX_ > 0;
}

// The stick steers while it leans and moves the focus once each time it starts leaning.
void DesktopInput::Stick(InputState& in, SDL_GameControllerAxis axis, Sint16 value) {
    // From rest, 20000 gives lean 1 and one move to the right; 25000 is still lean 1 and returns
    // below; 15999 gives 0, which stops the steering without moving the focus. A jump from -20000
    // to 20000 counts as a new lean.
    const int lean = value <= -kStickThreshold ? -1 : value >= kStickThreshold ? 1 : 0;
    int& was = axis == SDL_CONTROLLER_AXIS_LEFTX ? stickX_ : stickY_;
    if (lean == was) return;
    was = lean;
    if (lean != 0) {
        if (axis == SDL_CONTROLLER_AXIS_LEFTX) in.nav = lean < 0 ? NavKey::Left : NavKey::Right;
        else in.nav = lean < 0 ? NavKey::Up : NavKey::Down;   // SDL's y grows downward
    }
    Steer(in);
}

void DesktopInput::CloseAccelerometer() {
    if (accel_) SDL_SensorClose(accel_);
    accel_ = nullptr;
}

void DesktopInput::BeginFrame(InputState& in) { in.BeginFrame(); }

void DesktopInput::Handle(const SDL_Event& e, InputState& in, const WindowGeometry& g) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; the finger events below handle those.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || owner_ == Owner::Finger) break;
            owner_ = Owner::Mouse;
            pointer_.Down(MapMouse(e.button.x, e.button.y, g));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || owner_ != Owner::Mouse) break;
            owner_ = Owner::None;
            pointer_.Up(MapMouse(e.button.x, e.button.y, g));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ == Owner::Finger) break;
            pointer_.Move(MapMouse(e.motion.x, e.motion.y, g));
            break;
        case SDL_FINGERDOWN:
            if (owner_ != Owner::None) break;   // a second finger (or a finger while the mouse holds) does nothing
            owner_ = Owner::Finger;
            finger_ = e.tfinger.fingerId;
            touch_ = e.tfinger.touchId;
            pointer_.Down(MapFinger(e.tfinger.x, e.tfinger.y, g));
            break;
        case SDL_FINGERMOTION:
            if (owner_ == Owner::Finger && e.tfinger.fingerId == finger_ && e.tfinger.touchId == touch_)
                pointer_.Move(MapFinger(e.tfinger.x, e.tfinger.y, g));
            break;
        case SDL_FINGERUP:
            if (owner_ != Owner::Finger || e.tfinger.fingerId != finger_ || e.tfinger.touchId != touch_) break;
            owner_ = Owner::None;
            pointer_.Up(MapFinger(e.tfinger.x, e.tfinger.y, g));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            keys_.Handle(in, KeyOf(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0,
                         (e.key.keysym.mod & KMOD_SHIFT) != 0);
            Steer(in);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (size_t i = 0; i < pads_.size(); ++i) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) != e.cdevice.which) continue;
                SDL_GameControllerClose(pads_[i]);
                pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
                // Its held buttons and stick let go with it.
                padLeft_ = padRight_ = false;
                stickX_ = stickY_ = 0;
                Steer(in);
                break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    (down ? in.confirmDown : in.confirmUp) = true;
                    padConfirm_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK: if (down) in.backDown = true; break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: if (down) in.nav = NavKey::Up; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: if (down) in.nav = NavKey::Down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    padLeft_ = down;
                    if (down) in.nav = NavKey::Left;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    padRight_ = down;
                    if (down) in.nav = NavKey::Right;
                    break;
                default: break;
            }
            Steer(in);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                Stick(in, static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
            break;
        default:
            break;
    }
}

void DesktopInput::ReleaseAll(InputState& in) {
    if (owner_ != Owner::None) pointer_.Cancel();
    owner_ = Owner::None;
    keys_.ReleaseAll(in);
    if (padConfirm_) in.confirmCancel = true;
    padLeft_ = padRight_ = padConfirm_ = false;
    stickX_ = stickY_ = 0;
    in.leftHeld = in.rightHeld = false;
}

// Takes the first accelerometer that opens and tries the next if one fails. The sensor subsystem
// must be started before this; with no sensor found, accel_ stays null and EndEvents leaves accelX
// alone.
void DesktopInput::OpenAccelerometer() {
    for (int i = 0; i < SDL_NumSensors() && !accel_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel_ = SDL_SensorOpen(i);
}

// Must follow the frame's last Handle call, as pointer events reach the game only through this
// delivery.
void DesktopInput::EndEvents(InputState& in) {
    pointer_.Deliver(in, 1.0f, {0, 0});
    if (!accel_) return;
    // A reading of -9.80665 on x becomes an accelX of 1; a failed read keeps the previous value.
    float data[3] = {0, 0, 0};
    // SDL reports the push against gravity in m/s^2 (x to the right of the portrait screen); the
    // game reads gravity's own direction in g, as phone engines do: right edge down is positive x.
    if (SDL_SensorGetData(accel_, data, 3) == 0) in.accelX = -data[0] / SDL_STANDARD_GRAVITY;
}

}  // namespace platform
