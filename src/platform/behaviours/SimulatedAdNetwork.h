#pragma once
// The simulated ad network: banner, interstitial and rewarded-video adverts drawn by the game
// itself over the scene, so that every advert path can be seen, played and tested without a real
// network. Settings come from the configuration ("simulatedAds.*"); the driver's "video",
// "interstitial" and "close-ad" commands change them at run time.
//
//   auto* net = platform::SimulatedAdNetwork::Create(world, platform::Services::config);  // before the first scene
//   platform::Services::ads = net;
//   platform::Services::rewarded = net;
//
// Its nodes hang from one root that survives scene loads and draw above everything (sorting order
// 900 and up). While a full-screen advert covers the screen it takes the pointer and the back key:
// its per-frame step runs before every scene behaviour's (it is created first) and clears this
// frame's input after using it, so buttons under the advert are never pressed. The viewer closes
// an interstitial with its X (or the back key) and skips a video with its Skip button after one
// second; a video not skipped ends by itself after its configured length. While one covers the
// screen the game behind it is suspended (World::SetSuspended), as on a phone.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/services/AdService.h"
#include "platform/services/RewardedVideoService.h"

namespace platform {

class Config;
class DriverHooks;
class World;

class SimulatedAdNetwork : public Behaviour, public AdService, public RewardedVideoService {
public:
    // How a shown rewarded video goes: watched to the end (it plays for the configured length),
    // skipped by the viewer after one second, failing to show, or never ready.
    enum class VideoMode { Finished, Skipped, Failed, Unavailable };
    // Whether interstitial loads succeed (after the configured load time).
    enum class InterstitialMode { Loads, Fails };

    // Makes the network's nodes in the world (to survive scene loads) and reads its settings.
    // Create it before the first scene loads so that it sees the pointer first.
    static SimulatedAdNetwork* Create(World& world, const Config* config);
    // The driver's "video", "interstitial" and "close-ad" commands and the trace's "ads" section.
    static void RegisterDriverHooks(DriverHooks& hooks);
    // Parses a command word ("finished", "loads", ...); false for an unknown word.
    static bool ParseVideoMode(const std::string& word, VideoMode* out);
    static bool ParseInterstitialMode(const std::string& word, InterstitialMode* out);

    void SetVideoMode(VideoMode m) { videoMode_ = m; }
    void SetInterstitialMode(InterstitialMode m) { interstitialMode_ = m; }
    VideoMode videoMode() const { return videoMode_; }
    InterstitialMode interstitialMode() const { return interstitialMode_; }
    float videoSeconds() const { return videoSeconds_; }
    float interstitialLoadSeconds() const { return loadSeconds_; }

    // The viewer closes the interstitial that covers the screen (in the next frame step); false
    // when none shows.
    bool RequestCloseInterstitial();
    // Whether a full-screen advert covers the screen.
    bool covering() const { return interstitialShowing() || videoShowing_; }

    // What the trace reports.
    bool bannerVisible() const;
    int bannersCreated() const { return bannersCreated_; }
    int interstitialsShown() const { return interstitialsShown_; }
    bool interstitialShowing() const { return showing_ != nullptr; }
    int videosShown() const { return videosShown_; }
    bool videoShowing() const { return videoShowing_; }

    // AdService.
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    // RewardedVideoService.
    bool IsSupported() const override { return true; }
    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement = kDefaultPlacement) const override;
    void Show(const std::string& placement, ResultHandler handler) override;

    void Update() override;

    class SimBanner;
    class SimInterstitial;

private:
    friend class SimInterstitial;
    void ReadSettings(const Config* config);
    void BuildNodes();
    void Layout();
    bool Pressed(const NodeRef& button) const;
    void StartLoad(const std::shared_ptr<SimInterstitial>& ad);
    void ShowInterstitial(const std::shared_ptr<SimInterstitial>& ad);
    void CloseInterstitial();
    FrameRoutine LoadSched(std::weak_ptr<SimInterstitial> ad, int generation, double due);
    FrameRoutine PlayVideoSched(ResultHandler handler, VideoMode mode);
    FrameRoutine FailVideoSched(ResultHandler handler);

    VideoMode videoMode_ = VideoMode::Unavailable;
    InterstitialMode interstitialMode_ = InterstitialMode::Fails;
    float videoSeconds_ = 0;
    float loadSeconds_ = 0;
    bool initialized_ = false;

    std::vector<std::weak_ptr<SimBanner>> banners_;
    std::shared_ptr<SimInterstitial> showing_;
    bool closeRequested_ = false;
    bool videoShowing_ = false;
    bool skipRequested_ = false;
    int bannersCreated_ = 0, interstitialsShown_ = 0, videosShown_ = 0;

    NodeRef banner_, interstitialBg_, closeBt_, videoBg_, skipBt_, countdownText_, progressBar_;
    // How much of the showing video has played, 0..1: the progress bar's length.
    float videoProgress_ = 0;
    void PlaceProgressBar();
    // The captions' places in the reference 9:16 view, fitted to the safe area by Layout.
    std::vector<std::pair<NodeRef, Vec3>> designPlaces_;
};

}  // namespace platform
