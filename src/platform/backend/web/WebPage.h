#pragma once
// The page around the game: what only the browser's JavaScript side can do, in one place.
//   WebPage::OnUserGesture(touch)   inside a tap or click handler: resume audio, ask for motion
//                                   permission (iOS), and on the first tap fullscreen + portrait
//   WebPage::KeepScreenOn(on)       the Screen Wake Lock, where the browser has it
//   WebPage::OpenUrl(url)           window.open for http(s); false when the browser refused
//   WebPage::SyncSaves()            IndexedDB gets the saved files (after each flush), when this
//                                   tab owns them (web/pre.js)
//   WebPage::HoldBackGesture(hold)  while held, the browser's back is caught (a history entry of
//                                   the page's own) instead of leaving the page
//   WebPage::TakeBackGesture()      whether the browser's back was used since the last call
//   WebPage::SafeAreaInsets()       env(safe-area-inset-*) in CSS pixels (a notch, a home indicator)
//   WebPage::ShowTurnUpright(on)    the "turn your phone upright" notice over the game
#include <string>

#include "platform/render/Camera.h"

namespace platform {

struct WebPage {
    static void OnUserGesture(bool touch);
    static bool IsAppleMobile();
    static void KeepScreenOn(bool on);
    static bool OpenUrl(const std::string& url);
    static void SyncSaves();
    // The first frame is on screen: the page hides its loading bar and notes the time.
    static void FirstFrameDrawn();
    static void HoldBackGesture(bool hold);
    static bool TakeBackGesture();

    // The page's safe-area insets in CSS pixels, as the page's CSS reads env(safe-area-inset-*);
    // all 0 where the browser has none.
    static SafeInsets SafeAreaInsets();
    // Whether the page's main pointer is a finger (a phone or a tablet), not a mouse.
    static bool IsTouchDevice();
    static void ShowTurnUpright(bool on);
};

}  // namespace platform
