// Banner and interstitial adverts as the home menu uses them. Placeholders until the advert
// utilities land: they do nothing, and report no interstitial as loaded.
#include "home/HomeController.h"

namespace rb {

void HomeController::ShowBannerAdvert() {}
bool HomeController::InterstitialAdvertLoaded() { return false; }
void HomeController::LoadInterstitialAdvert() {}
void HomeController::ShowInterstitialAdvert() {}

}  // namespace rb
