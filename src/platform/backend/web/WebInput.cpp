#include "platform/backend/web/WebInput.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "platform/backend/web/WebPage.h"

namespace platform {

namespace {

// Standard gravity: devicemotion reports m/s^2, the game reads g.
constexpr double kGravity = 9.80665;

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* in = static_cast<WebInput*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) in->PointerDown(WebInput::kTouch, t.identifier, t.targetX, t.targetY);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) in->PointerMove(WebInput::kTouch, t.identifier, t.targetX, t.targetY);
        else in->PointerUp(WebInput::kTouch, t.identifier, t.targetX, t.targetY);
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) WebPage::OnUserGesture(true);
    return EM_TRUE;  // no scrolling, zooming or copied mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* in = static_cast<WebInput*>(user);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        in->PointerMove(WebInput::kMouse, 0, e->targetX, e->targetY);
        return EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) in->PointerDown(WebInput::kMouse, 0, e->targetX, e->targetY);
    else in->PointerUp(WebInput::kMouse, 0, e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) WebPage::OnUserGesture(false);
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* in = static_cast<WebInput*>(user);
    const bool ours = std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "ArrowLeft") == 0 ||
                      std::strcmp(e->key, "ArrowRight") == 0;
    if (!ours) return EM_FALSE;
    in->Key(e->key, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat);
    if (type == EMSCRIPTEN_EVENT_KEYUP) WebPage::OnUserGesture(false);
    return EM_TRUE;
}

EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* e, void* user) {
    // Emscripten 3.1.6 leaves supportedFields 0 even for a real reading, so the reading itself
    // says whether there is one (a browser without it gives no number).
    if (!std::isfinite(e->accelerationIncludingGravityX)) return EM_FALSE;
    // Android's browsers report the push against gravity (right edge down reads negative x);
    // the game reads gravity's own direction, as the desktop does. iOS reports the opposite sign.
    const double sign = WebPage::IsAppleMobile() ? 1.0 : -1.0;
    static_cast<WebInput*>(user)->Tilt(sign * e->accelerationIncludingGravityX / kGravity);
    return EM_FALSE;
}

}  // namespace

void WebInput::Listen(const char* canvas) {
    emscripten_set_touchstart_callback(canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_FALSE, OnMouse);
    // Moves and releases outside the canvas still belong to a press that began on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_devicemotion_callback(this, EM_FALSE, OnMotion);
}

void WebInput::PointerDown(int owner, long id, double x, double y) {
    if (owner_ != kNone) return;  // a second finger, or a finger while the mouse holds
    owner_ = owner;
    id_ = id;
    pointer_.Down({static_cast<float>(x), static_cast<float>(y)});
}

void WebInput::PointerMove(int owner, long id, double x, double y) {
    if (owner_ == kNone ? owner != kMouse : (owner != owner_ || (owner == kTouch && id != id_))) return;
    pointer_.Move({static_cast<float>(x), static_cast<float>(y)});
}

void WebInput::PointerUp(int owner, long id, double x, double y) {
    if (owner_ != owner || (owner == kTouch && id != id_)) return;
    owner_ = kNone;
    pointer_.Up({static_cast<float>(x), static_cast<float>(y)});
}

void WebInput::Key(const char* key, bool down, bool repeat) {
    if (std::strcmp(key, "Escape") == 0) back_ = back_ || (down && !repeat);
    if (std::strcmp(key, "ArrowLeft") == 0) left_ = down;
    if (std::strcmp(key, "ArrowRight") == 0) right_ = down;
}

void WebInput::ReleaseAll() {
    if (owner_ != kNone) {
        owner_ = kNone;
        pointer_.Cancel();
    }
    left_ = right_ = false;
}

void WebInput::BeginFrame(InputState& in, const ViewRect& view, double cssToPx) {
    in.BeginFrame();
    pointer_.Deliver(in, static_cast<float>(cssToPx), {static_cast<float>(view.x), static_cast<float>(view.y)});
    in.backDown = back_;
    back_ = false;
    in.leftHeld = left_;
    in.rightHeld = right_;
    in.accelX = accelX_;
}

}  // namespace platform
