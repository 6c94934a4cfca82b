#pragma once
// AdmobUtils: the one banner advert at the bottom of the screen for the whole process and one
// interstitial advert loaded in advance, shown when a run starts, when it ends and on pauses by a
// play count. All static; the state lives for the process.
//
//   AdmobUtils::showAdmobBanner();                          // home scene creation
//   if (!AdmobUtils::isInterstitialLoaded()) AdmobUtils::loadInterstitial();
//   AdmobUtils::showInterstitialByPlayCount();              // race paused
#include <cstdint>
#include <memory>

#include "platform/services/AdService.h"

namespace rb {

class AdmobUtils {
public:
    AdmobUtils() = delete;

    // The one banner, created on first use and never destroyed.
    static inline std::shared_ptr<platform::BannerView> bannerView;
    // The most recently created interstitial.
    static inline std::shared_ptr<platform::InterstitialAd> interstitial;
    // Pause counter: a pause shows an interstitial only while it is above 0.
    static inline int32_t playCount = 1;

    // Shows the banner, creating it the first time.
    static void showAdmobBanner();
    // Creates the banner at the bottom and loads it (it shows itself once loaded).
    static void _showAdmobBanner();
    // Hides the banner if there is one; it is kept for later.
    static void destroyBanner();
    // Replaces the interstitial with a new one, loads it and listens for its closing.
    static void loadInterstitial();
    static bool isInterstitialLoaded();
    // Shows the loaded interstitial, or starts a load and shows nothing this time.
    static void showInterstitial();
    // The pause variant: every other pause after a closing shows nothing.
    static void showInterstitialByPlayCount();
    // An interstitial was closed: count from 0 again and load the next one.
    static void HandleAdClosed(platform::InterstitialAd* sender, const platform::AdEventArgs& args);

    // Back to the process-start state (tests that start a new ad service).
    static void Reset();
};

}  // namespace rb
