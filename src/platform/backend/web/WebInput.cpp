#include "platform/backend/web/WebInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/backend/web/WebPage.h"

namespace platform {

namespace {

// Standard gravity: devicemotion reports m/s^2, the game reads g.
constexpr double kGravity = 9.80665;

// Emscripten's own devicemotion callback never says which readings an event carries, so the page
// listens itself and keeps the latest x of accelerationIncludingGravity (null until one comes).
EM_JS(void, rb_listen_motion, (), {
    Module.rbAccelX = null;
    window.addEventListener('devicemotion', function(e) {
        var a = e.accelerationIncludingGravity;
        if (a && typeof a.x === 'number' && isFinite(a.x)) Module.rbAccelX = a.x;
    });
});
EM_JS(double, rb_motion_x, (), { return Module.rbAccelX === null ? NaN : Module.rbAccelX; });

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* in = static_cast<WebInput*>(user);
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        // The system took the touches (a call, the notification shade, a gesture). Ours is gone
        // unless the event still lists it as down.
        bool oursDown = false;
        for (int i = 0; i < e->numTouches; ++i)
            oursDown = oursDown || (!e->touches[i].isChanged && in->OwnsTouch(e->touches[i].identifier));
        if (!oursDown) in->CancelTouch();
        return EM_TRUE;
    }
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
    // Moves come before the button test, since that field tells which button was pressed or
    // released.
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
    // Keys the game leaves alone stay the browser's (reload, zoom, its own shortcuts).
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    if (!in->Key(KeyFromDomName(e->key), type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat, e->shiftKey)) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYUP) WebPage::OnUserGesture(false);
    return EM_TRUE;
}

// The window lost the focus: the releases of what is held go elsewhere.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebInput*>(user)->ReleaseAll();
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
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnBlur);
    rb_listen_motion();
}

void WebInput::PointerDown(int owner, long id, double x, double y) {
    if (owner_ != kNone) return;  // a second finger, or a finger while the mouse holds
    owner_ = owner;
    id_ = id;
    pointer_.Down({static_cast<float>(x), static_cast<float>(y)});
}

void WebInput::PointerMove(int owner, long id, double x, double y) {
    // With nothing pressed only the mouse may move the pointer, as a hover. During a press the
    // owner must match, and for touch the finger too: while finger 3 holds, moves of finger 5 or
    // the mouse are ignored.
    if (owner_ == kNone ? owner != kMouse : (owner != owner_ || (owner == kTouch && id != id_))) return;
    pointer_.Move({static_cast<float>(x), static_cast<float>(y)});
}

void WebInput::PointerUp(int owner, long id, double x, double y) {
    // Lifting a second finger does not end the first one's press, and a release that arrives after
    // ReleaseAll finds no owner and does nothing.
    if (owner_ != owner || (owner == kTouch && id != id_)) return;
    owner_ = kNone;
    pointer_.Up({static_cast<float>(x), static_cast<float>(y)});
}

void WebInput::CancelTouch() {
    if (owner_ != kTouch) return;
    owner_ = kNone;
    pointer_.Cancel();
}

bool WebInput::Key(platform::Key key, bool down, bool repeat, bool shift) {
    return keys_.Handle(keyEdges_, key, down, repeat, shift);
}

void WebInput::ReleaseAll() {
    if (owner_ != kNone) {
        owner_ = kNone;
        pointer_.Cancel();
    }
    keys_.ReleaseAll(keyEdges_);
}

void WebInput::BeginFrame(InputState& in, const ViewRect& view, double cssToPx) {
    in.BeginFrame();
    pointer_.Deliver(in, static_cast<float>(cssToPx), {static_cast<float>(view.x), static_cast<float>(view.y)});
    // The keys' edges since the last frame.
    in.backDown = keyEdges_.backDown;
    in.nav = keyEdges_.nav;
    in.confirmDown = keyEdges_.confirmDown;
    in.confirmUp = keyEdges_.confirmUp;
    in.confirmCancel = keyEdges_.confirmCancel;
    keyEdges_.BeginFrame();
    in.leftHeld = keys_.leftHeld();
    in.rightHeld = keys_.rightHeld();
    // Android's browsers report the push against gravity (right edge down reads negative x);
    // the game reads gravity's own direction, as the desktop does. iOS reports the opposite sign.
    const double x = rb_motion_x();
    if (!std::isnan(x)) accelX_ = static_cast<float>((WebPage::IsAppleMobile() ? 1.0 : -1.0) * x / kGravity);
    in.accelX = accelX_;
}

}  // namespace platform
