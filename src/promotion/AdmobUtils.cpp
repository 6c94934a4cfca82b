#include "promotion/AdmobUtils.h"

#include <exception>

#include "platform/base/Log.h"
#include "platform/services/Config.h"
#include "platform/services/Services.h"

namespace rb {

namespace {

// The ad unit identifiers are configuration, never code.
std::string UnitId(const char* key) {
    return platform::Services::config ? platform::Services::config->GetString(key) : std::string();
}

}  // namespace

void AdmobUtils::showAdmobBanner() {
    if (bannerView) bannerView->Show();
    else _showAdmobBanner();
}

void AdmobUtils::_showAdmobBanner() {
    platform::AdService* ads = platform::Services::ads;
    if (!ads) return;
    bannerView = ads->CreateBanner(UnitId("bannerAdUnitId"), platform::AdSize::SmartBanner, platform::AdPosition::Bottom);
    if (bannerView) bannerView->LoadAd(platform::AdRequest{});
}

void AdmobUtils::destroyBanner() {
    if (bannerView) bannerView->Hide();
}

void AdmobUtils::loadInterstitial() {
    platform::AdService* ads = platform::Services::ads;
    if (!ads) return;
    interstitial = ads->CreateInterstitial(UnitId("interstitialAdUnitId"));
    if (!interstitial) return;
    interstitial->LoadAd(platform::AdRequest{});
    // Registered on the new object at every load; without it a closing would neither reset
    // playCount nor fetch the next advert.
    interstitial->AddClosedHandler(&AdmobUtils::HandleAdClosed);
}

bool AdmobUtils::isInterstitialLoaded() { return interstitial && interstitial->IsLoaded(); }

void AdmobUtils::showInterstitial() {
    if (isInterstitialLoaded()) interstitial->Show();
    else loadInterstitial();
}

// After a closing the count is 0: the first pause raises it to 1 and shows nothing, the second
// finds 1 and calls showInterstitial, as do later pauses until the next closing.
void AdmobUtils::showInterstitialByPlayCount() {
    if (playCount <= 0) {
        ++playCount;
        return;
    }
    // A pause must never fail because of an advert.
    try {
        showInterstitial();
    } catch (const std::exception& e) {
        platform::Log::Warning(std::string("pause interstitial: ") + e.what());
    } catch (...) {
        platform::Log::Warning("pause interstitial: showing failed");
    }
}

void AdmobUtils::HandleAdClosed(platform::InterstitialAd* sender, const platform::AdEventArgs& args) {
    (void)sender;
    (void)args;
    playCount = 0;
    loadInterstitial();
}

void AdmobUtils::Reset() {
    bannerView.reset();
    interstitial.reset();
    playCount = 1;
}

}  // namespace rb
