#include "platform/backend/web/WebPage.h"

#include <emscripten.h>

namespace platform {

namespace {

// Browsers keep audio suspended and motion sensors closed until a gesture; both are asked for
// from inside the gesture's own handler, which is where these run.
EM_JS(void, rb_on_user_gesture, (int touch), {
    Module.rbHadGesture = true;
    if (Module.rbPushBackEntry) Module.rbPushBackEntry();
    if (Module.rbAudioContexts)
        Module.rbAudioContexts.forEach(function(c) { if (c.state !== "running") c.resume(); });
    if (!Module.rbMotionAsked && typeof DeviceMotionEvent !== "undefined" &&
        typeof DeviceMotionEvent.requestPermission === "function") {
        Module.rbMotionAsked = true;
        DeviceMotionEvent.requestPermission().then(function(state) {
            if (state !== "granted") console.log("tilt: motion sensor permission " + state + "; use touch steering");
        }).catch(function(e) { console.log("tilt: motion sensor permission not asked: " + e); });
    }
    if (touch && !Module.rbFullscreenAsked) {
        Module.rbFullscreenAsked = true;
        var el = document.documentElement;
        var lock = function() {
            if (screen.orientation && screen.orientation.lock)
                screen.orientation.lock("portrait").catch(function() {});
        };
        if (el.requestFullscreen && !document.fullscreenElement)
            el.requestFullscreen({navigationUI: "hide"}).then(lock).catch(function() {});
        else lock();
    }
});

EM_JS(int, rb_is_apple_mobile, (), {
    var ua = navigator.userAgent || "";
    return (/iPad|iPhone|iPod/.test(ua) || (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1)) ? 1 : 0;
});

EM_JS(void, rb_keep_screen_on, (int on), {
    Module.rbWantWakeLock = !!on;
    if (!("wakeLock" in navigator)) return;
    var take = function() {
        if (!Module.rbWantWakeLock || Module.rbWakeLock || document.visibilityState !== "visible") return;
        navigator.wakeLock.request("screen").then(function(lock) {
            Module.rbWakeLock = lock;
            lock.addEventListener("release", function() { Module.rbWakeLock = null; });
        }).catch(function(e) { console.log("keepScreenOn: no wake lock: " + e); });
    };
    if (!Module.rbWakeLockListening) {
        Module.rbWakeLockListening = true;
        document.addEventListener("visibilitychange", take);  // the browser drops it when hidden
    }
    if (on) take();
    else if (Module.rbWakeLock) { Module.rbWakeLock.release(); Module.rbWakeLock = null; }
});

EM_JS(int, rb_open_url, (const char* url), {
    // With noopener window.open answers null even when it opened the page, so only an
    // exception counts as refused; a blocked pop-up is shown to the player by the browser.
    try { window.open(UTF8ToString(url), "_blank", "noopener"); return 1; } catch (e) { return 0; }
});

EM_JS(void, rb_sync_saves, (), {
    Module.rbSyncSaves();  // the page's shell knows which tab owns the saves
});

// The browser's back (a phone's back button or gesture) is the game's back key: while the game
// runs, the page keeps an entry of its own on top of the history, so back pops that entry (a
// popstate, counted here) instead of leaving, and the entry is put back at once. Browsers skip
// entries pushed before the player touched the page, so it is pushed at the first gesture.
EM_JS(void, rb_hold_back_gesture, (int hold), {
    Module.rbBackHeld = !!hold;
    if (!Module.rbPushBackEntry) {
        Module.rbBackGestures = 0;
        var ours = function() { return !!(history.state && history.state.roadbrawlBack); };
        Module.rbPushBackEntry = function() {
            if (!Module.rbBackHeld || !Module.rbHadGesture || ours()) return;
            try { history.pushState({roadbrawlBack: true}, ""); }
            catch (e) { console.log("back: the browser's back cannot be the game's back key here (" + e + ")"); }
        };
        window.addEventListener("popstate", function() {
            if (ours()) return;
            if (!Module.rbBackHeld) { history.back(); return; }  // no game running: the back goes on
            Module.rbBackGestures++;
            Module.rbPushBackEntry();
        });
    }
    Module.rbPushBackEntry();
});

EM_JS(int, rb_take_back_gesture, (), {
    var n = Module.rbBackGestures || 0;
    Module.rbBackGestures = 0;
    return n;
});

EM_JS(void, rb_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// The notch and the home indicator: the page's CSS puts env(safe-area-inset-*) on a probe
// element (web/index.html); its padding is read here, in CSS pixels.
EM_JS(int, rb_safe_area_inset, (int side), {
    var probe = document.getElementById("rb-safe-area");
    if (!probe) return 0;
    var s = getComputedStyle(probe);
    var v = [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft][side];
    return Math.round(parseFloat(v) || 0);
});

EM_JS(int, rb_is_touch_device, (), {
    return (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) ? 1 : 0;
});

EM_JS(void, rb_show_turn_upright, (int on), {
    var el = document.getElementById("rb-turn-upright");
    if (el) el.classList.toggle("hidden", !on);
});

}  // namespace

SafeInsets WebPage::SafeAreaInsets() {
    return {rb_safe_area_inset(0), rb_safe_area_inset(1), rb_safe_area_inset(2), rb_safe_area_inset(3)};
}
bool WebPage::IsTouchDevice() { return rb_is_touch_device() != 0; }
void WebPage::ShowTurnUpright(bool on) { rb_show_turn_upright(on ? 1 : 0); }

void WebPage::OnUserGesture(bool touch) { rb_on_user_gesture(touch ? 1 : 0); }
bool WebPage::IsAppleMobile() { return rb_is_apple_mobile() != 0; }
void WebPage::KeepScreenOn(bool on) { rb_keep_screen_on(on ? 1 : 0); }
bool WebPage::OpenUrl(const std::string& url) { return rb_open_url(url.c_str()) != 0; }
void WebPage::SyncSaves() { rb_sync_saves(); }
void WebPage::FirstFrameDrawn() { rb_first_frame(); }
void WebPage::HoldBackGesture(bool hold) { rb_hold_back_gesture(hold ? 1 : 0); }
bool WebPage::TakeBackGesture() { return rb_take_back_gesture() != 0; }

}  // namespace platform
