#pragma once
// The banner-and-interstitial advert service: what the game asks of an ad network. The shipped
// implementation is the simulated network (platform/behaviours/SimulatedAdNetwork); a real
// network's SDK would be another.
//
//   auto banner = Services::ads->CreateBanner(unitId, AdSize::SmartBanner, AdPosition::Bottom);
//   banner->LoadAd(AdRequest{});             // visible at the bottom once loaded
//   auto ad = Services::ads->CreateInterstitial(unitId);
//   ad->AddClosedHandler([](InterstitialAd* sender, const AdEventArgs&) { ... });
//   ad->LoadAd(AdRequest{});
//   if (ad->IsLoaded()) ad->Show();          // covers the screen until the player closes it
//
// Everything runs on the main thread; handlers are called from the frame loop.
#include <functional>
#include <memory>
#include <string>

namespace platform {

// A plain advert request with no options.
struct AdRequest {};

// Smart banner: full screen width, height chosen by the service for the device.
enum class AdSize { SmartBanner };
enum class AdPosition { Bottom };

// Arguments of an advert event (none are defined yet).
struct AdEventArgs {};

class BannerView {
public:
    virtual ~BannerView() = default;
    // Fetches an advert; the banner becomes visible once it has one (unless hidden).
    virtual void LoadAd(const AdRequest& request) = 0;
    // Shows or hides the banner; it keeps its advert.
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class InterstitialAd {
public:
    using ClosedHandler = std::function<void(InterstitialAd* sender, const AdEventArgs& args)>;
    virtual ~InterstitialAd() = default;
    // Fetches an advert in the background.
    virtual void LoadAd(const AdRequest& request) = 0;
    // Whether it can be shown now.
    virtual bool IsLoaded() const = 0;
    // Covers the screen until the player closes it; does nothing unless loaded.
    virtual void Show() = 0;
    // Called once each time the player closes this advert after it was shown.
    virtual void AddClosedHandler(ClosedHandler handler) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    // A new interstitial, not yet loaded.
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
};

}  // namespace platform
