#include "platform/behaviours/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DriverHooks.h"
#include "platform/base/JsonWriter.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/render/ViewLayout.h"
#include "platform/services/Config.h"

namespace platform {

namespace {

// Above every scene sprite and text: the banner, then the full-screen adverts and their controls.
constexpr int kBannerOrder = 900;
constexpr int kScreenOrder = 1000;
constexpr int kControlOrder = 1002;
// How far the close and skip buttons stand in from the top-right corner, at full size.
constexpr float kCornerInset = 0.5f;
// A video can be skipped once it has played this long (real seconds).
constexpr double kSkipAfter = 1.0;
// Slack for sums of frame times that should reach a whole number of seconds.
constexpr double kTimeSlack = 1e-6;

const Color kCaptionColor{1, 1, 1, 1};

std::string VideoWord(SimulatedAdNetwork::VideoMode m) {
    switch (m) {
        case SimulatedAdNetwork::VideoMode::Finished: return "finished";
        case SimulatedAdNetwork::VideoMode::Skipped: return "skipped";
        case SimulatedAdNetwork::VideoMode::Failed: return "failed";
        case SimulatedAdNetwork::VideoMode::Unavailable: return "unavailable";
    }
    return "unavailable";
}

}  // namespace

class SimulatedAdNetwork::SimBanner : public BannerView {
public:
    SimBanner(std::string unitId) : unitId_(std::move(unitId)) {}
    void LoadAd(const AdRequest&) override {
        // A banner without a unit has nothing to load and stays invisible, as on a real network.
        if (unitId_.empty()) {
            Log::Warning("simulated ads: the banner has no ad unit id (set bannerAdUnitId in config.json); it stays hidden");
            return;
        }
        loaded_ = true;
    }
    void Show() override { hidden_ = false; }
    void Hide() override { hidden_ = true; }
    bool visible() const { return loaded_ && !hidden_; }

private:
    std::string unitId_;
    bool loaded_ = false;
    bool hidden_ = false;
};

class SimulatedAdNetwork::SimInterstitial : public InterstitialAd,
                                            public std::enable_shared_from_this<SimInterstitial> {
public:
    SimInterstitial(Handle<SimulatedAdNetwork> net, std::string unitId) : net_(std::move(net)), unitId_(std::move(unitId)) {}
    void LoadAd(const AdRequest&) override {
        if (unitId_.empty()) {
            Log::Warning("simulated ads: the interstitial has no ad unit id (set interstitialAdUnitId in config.json); it does not load");
            return;
        }
        if (auto* n = net_.get()) n->StartLoad(shared_from_this());
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_) return;
        if (auto* n = net_.get()) n->ShowInterstitial(shared_from_this());
    }
    void AddClosedHandler(ClosedHandler handler) override { handlers_.push_back(std::move(handler)); }

    // Tells every handler that the viewer closed this advert; a handler may drop the last
    // reference to it, so the caller holds one.
    void FireClosed() {
        auto handlers = handlers_;
        for (auto& h : handlers)
            if (h) h(this, AdEventArgs{});
    }

    Handle<SimulatedAdNetwork> net_;
    std::string unitId_;
    bool loaded_ = false;
    int loadGeneration_ = 0;
    std::vector<ClosedHandler> handlers_;
};

SimulatedAdNetwork* SimulatedAdNetwork::Create(World& world, const Config* config) {
    SceneNode* root = world.CreateNode("adNetwork");
    world.DontDestroyOnLoad(root);
    // A full-screen advert suspends the game behind it, as a phone does; the adverts keep running.
    world.KeepRunningWhenSuspended(root);
    auto* net = world.AddBehaviour<SimulatedAdNetwork>(root);
    net->ReadSettings(config);
    net->BuildNodes();
    net->Layout();
    return net;
}

bool SimulatedAdNetwork::ParseVideoMode(const std::string& w, VideoMode* out) {
    for (VideoMode m : {VideoMode::Finished, VideoMode::Skipped, VideoMode::Failed, VideoMode::Unavailable})
        if (w == VideoWord(m)) {
            *out = m;
            return true;
        }
    return false;
}

bool SimulatedAdNetwork::ParseInterstitialMode(const std::string& w, InterstitialMode* out) {
    if (w == "loads") *out = InterstitialMode::Loads;
    else if (w == "fails") *out = InterstitialMode::Fails;
    else return false;
    return true;
}

void SimulatedAdNetwork::ReadSettings(const Config* config) {
    // A missing or bad setting turns that kind of advert off and says which key to fix.
    auto bad = [](const std::string& key, const std::string& what) {
        Log::Error("simulated ads: config.json key '" + key + "' " + what);
    };
    if (!config) {
        bad("simulatedAds", "cannot be read (no configuration loaded); videos and interstitials are off");
        return;
    }
    bool videoOk = true;
    double seconds = config->GetNumber("simulatedAds.videoSeconds", -1);
    if (!config->Has("simulatedAds.videoSeconds") || !(seconds > 0)) {
        bad("simulatedAds.videoSeconds", "must be a number of seconds above 0; videos are never ready");
        videoOk = false;
    } else {
        videoSeconds_ = static_cast<float>(seconds);
    }
    std::string video = config->GetString("simulatedAds.video");
    if (videoOk && !ParseVideoMode(video, &videoMode_)) {
        bad("simulatedAds.video", "is '" + video + "'; use finished, skipped, failed or unavailable; videos are never ready");
        videoMode_ = VideoMode::Unavailable;
    }
    double load = config->GetNumber("simulatedAds.interstitialLoadSeconds", -1);
    bool interstitialOk = config->Has("simulatedAds.interstitialLoadSeconds") && load >= 0;
    if (!interstitialOk) {
        bad("simulatedAds.interstitialLoadSeconds", "must be a number of seconds, 0 or more; interstitials never load");
    } else {
        loadSeconds_ = static_cast<float>(load);
    }
    std::string inter = config->GetString("simulatedAds.interstitial");
    if (interstitialOk && !ParseInterstitialMode(inter, &interstitialMode_)) {
        bad("simulatedAds.interstitial", "is '" + inter + "'; use loads or fails; interstitials never load");
        interstitialMode_ = InterstitialMode::Fails;
    }
}

void SimulatedAdNetwork::BuildNodes() {
    World& w = world();
    auto sprite = [&](SceneNode* n, const char* name, int order) {
        std::string err;
        SpritePart part;
        part.sprite = w.assets().Sprite(name, &err);
        if (!part.sprite) Log::Error("simulated ads: " + err);
        part.order = order;
        n->sprite = part;
    };
    auto caption = [&](SceneNode* n, const std::string& text, float size, int order) {
        TextPart t;
        t.text = text;
        t.size = size;
        t.color = kCaptionColor;
        t.order = order;
        n->text = t;
    };
    auto button = [&](SceneNode* n) {
        TriggerShape s;
        s.size = {0.6f, 0.6f};
        s.queryOnly = true;
        n->shape = s;
    };
    // The picture mirrored above or below itself: where a tall view shows more than the shrunk
    // picture, the mirror's edge meets the picture's own edge and its colours run on.
    auto mirror = [&](SceneNode* picture, const char* name, const char* art, float side) {
        SceneNode* n = w.CreateNode(name, picture);
        sprite(n, art, kScreenOrder);
        n->sprite->flipY = true;
        if (n->sprite->sprite) n->localPosition = {0, side * n->sprite->sprite->height(), 0.1f};
    };
    SceneNode* root = &node();
    // A full-screen advert: its picture, hidden until shown, with its mirrors above and below.
    auto screen = [&](const std::string& name) {
        SceneNode* n = w.CreateNode(name + "_bg", root);
        sprite(n, (name + "_bg").c_str(), kScreenOrder);
        n->SetActive(false);
        mirror(n, (name + "_above").c_str(), (name + "_bg").c_str(), 1);
        mirror(n, (name + "_below").c_str(), (name + "_bg").c_str(), -1);
        return n;
    };
    // A caption of an advert at its design place (fitted to the view from there).
    auto placedCaption = [&](SceneNode* parent, const char* name, Vec3 at, const std::string& text, float size) {
        SceneNode* n = w.CreateNode(name, parent);
        n->localPosition = at;
        designPlaces_.push_back({n, n->localPosition});
        caption(n, text, size, kScreenOrder + 1);
        return n;
    };

    SceneNode* banner = w.CreateNode("ad_banner", root);
    sprite(banner, "ad_banner", kBannerOrder);
    banner->SetActive(false);
    banner_ = banner;

    SceneNode* inter = screen("ad_interstitial");
    interstitialBg_ = inter;
    placedCaption(inter, "ad_interstitial_title", {0, 0.6f, 0}, "Simulated interstitial advert", 0.36f);
    placedCaption(inter, "ad_interstitial_hint", {0, -0.3f, 0}, "Close it with the X", 0.28f);
    SceneNode* close = w.CreateNode("ad_close", inter);
    sprite(close, "ad_close", kControlOrder);
    button(close);
    closeBt_ = close;

    SceneNode* video = screen("ad_video");
    videoBg_ = video;
    // Title above the player, countdown below the progress track: neither covers the play icon.
    placedCaption(video, "ad_video_title", {0, 2.4f, 0}, "Simulated video advert", 0.36f);
    SceneNode* progress = w.CreateNode("ad_video_progress", video);
    sprite(progress, "ad_video_bar", kScreenOrder + 1);
    progressBar_ = progress;
    countdownText_ = placedCaption(video, "ad_video_countdown", {0, -2.75f, 0}, "", 0.32f);
    SceneNode* skip = w.CreateNode("ad_skip", video);
    sprite(skip, "ad_close", kControlOrder);
    button(skip);
    skip->SetActive(false);
    SceneNode* skipLabel = w.CreateNode("ad_skip_label", skip);
    skipLabel->localPosition = {-0.75f, 0, 0};
    caption(skipLabel, "Skip", 0.3f, kControlOrder);
    skipBt_ = skip;
}

void SimulatedAdNetwork::Layout() {
    // Follow the screen's shape: the banner spans the width just above the bottom of the safe
    // area, full-screen adverts cover the whole view, their captions and buttons keep inside the
    // safe area by the view's one sizing rule, the buttons in its top-right corner.
    const Camera& cam = world().camera();
    float hw = cam.halfWidth(), hh = cam.halfHeight;
    const SafeRect safe = SafeWorldRect(cam);
    const float k = FitScale(cam);
    if (SceneNode* b = banner_.get(); b && b->sprite && b->sprite->sprite) {
        const SpriteAsset& s = *b->sprite->sprite;
        float scale = 2 * hw / s.width();
        b->localScale = {scale, scale, 1};
        b->localPosition = {0, safe.bottom + s.height() * scale / 2, 0};
    }
    for (const NodeRef& ref : {interstitialBg_, videoBg_}) {
        SceneNode* n = ref.get();
        if (!n || !n->sprite || !n->sprite->sprite) continue;
        // The picture (its card or player, its progress track) shrinks by the same rule as the
        // captions and stands in the middle of the safe area; its mirrors fill the rest of the view.
        const SpriteAsset& s = *n->sprite->sprite;
        const float cover = std::max(2 * hw / s.width(), 2 * hh / s.height());
        const float designCover = std::max(2 * hh * kWidestViewAspect / s.width(), 2 * hh / s.height());
        const float scale = std::min(cover, designCover * k);
        const Vec3 centre{(safe.left + safe.right) / 2, (safe.bottom + safe.top) / 2, 0};
        n->localScale = {scale, scale, 1};
        n->localPosition = centre;
        // Captions and buttons keep their own size whatever the picture's scale, fitted to the safe area.
        auto place = [&](SceneNode* c, const Vec3& design, Vec2 anchor) {
            if (!c || c->parent() != n) return;
            const Vec3 p = FitToSafeArea(cam, design, anchor);
            c->localScale = {k / scale, k / scale, 1};
            c->localPosition = {(p.x - centre.x) / scale, (p.y - centre.y) / scale, 0};
        };
        for (const auto& [caption, design] : designPlaces_) place(caption.get(), design, {0, 0});
        for (const NodeRef* corner : {&closeBt_, &skipBt_})
            place(corner->get(), {hh * kWidestViewAspect - kCornerInset, hh - kCornerInset, 0}, {1, 1});
    }
    PlaceProgressBar();
}

void SimulatedAdNetwork::PlaceProgressBar() {
    // The bar is part of the background's picture: it keeps the background's scale and grows from
    // the left end of the drawn track (x -2.29 .. 2.29, y -2.27 in the background's own units).
    constexpr float kTrackHalfWidth = 110.0f / 48, kTrackY = -109.0f / 48;
    SceneNode* bar = progressBar_.get();
    if (!bar) return;
    float p = std::clamp(videoProgress_, 0.0f, 1.0f);
    bar->localScale = {p, 1, 1};
    bar->localPosition = {-kTrackHalfWidth * (1 - p), kTrackY, 0};
}

bool SimulatedAdNetwork::Pressed(const NodeRef& button) const {
    SceneNode* b = button.get();
    if (!b || !b->activeInHierarchy()) return false;
    World& w = world();
    Vec3 p = w.camera().ScreenToWorld(w.input().pointer);
    for (const PointHit& h : w.OverlapPoint(p))
        if (h.node == b) return true;
    return false;
}

void SimulatedAdNetwork::Update() {
    Layout();
    if (SceneNode* b = banner_.get()) b->SetActive(bannerVisible());
    if (!covering()) return;
    // The advert takes this frame's pointer and back key: buttons under it never see them.
    InputState& in = world().input();
    if (in.pointerUp) {
        if (interstitialShowing() && Pressed(closeBt_)) closeRequested_ = true;
        else if (videoShowing_ && Pressed(skipBt_)) skipRequested_ = true;
    }
    if (in.backDown && interstitialShowing()) closeRequested_ = true;
    // Without a pointer the confirm key (Enter, Space, a gamepad's A) is the advert's one button.
    if (in.confirmUp) {
        if (interstitialShowing()) closeRequested_ = true;
        else if (videoShowing_) skipRequested_ = true;
    }
    in.pointerDown = in.pointerUp = in.pointerHeld = false;
    in.backDown = in.confirmDown = in.confirmUp = false;
    in.nav = NavKey::None;
    if (closeRequested_) CloseInterstitial();
}

bool SimulatedAdNetwork::bannerVisible() const {
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->visible()) return true;
    return false;
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, AdSize, AdPosition) {
    auto b = std::make_shared<SimBanner>(adUnitId);
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(), [](auto& w) { return w.expired(); }), banners_.end());
    banners_.push_back(b);
    ++bannersCreated_;
    return b;
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::CreateInterstitial(const std::string& adUnitId) {
    return std::make_shared<SimInterstitial>(Handle<SimulatedAdNetwork>(this), adUnitId);
}

void SimulatedAdNetwork::StartLoad(const std::shared_ptr<SimInterstitial>& ad) {
    ad->loaded_ = false;
    int generation = ++ad->loadGeneration_;
    StartRoutine(LoadSched(ad, generation, world().time().realTime() + loadSeconds_));
}

FrameRoutine SimulatedAdNetwork::LoadSched(std::weak_ptr<SimInterstitial> ad, int generation, double due) {
    // Loads run in real time: a paused game still fetches adverts.
    co_await WaitUntil{[this, due] { return world().time().realTime() + kTimeSlack >= due; }};
    auto a = ad.lock();
    if (!a || a->loadGeneration_ != generation) co_return;
    // Whether it loads is decided when the load ends, so a command given meanwhile applies.
    a->loaded_ = interstitialMode_ == InterstitialMode::Loads;
}

void SimulatedAdNetwork::ShowInterstitial(const std::shared_ptr<SimInterstitial>& ad) {
    if (covering()) {
        Log::Warning("simulated ads: an advert already covers the screen; the interstitial is not shown");
        return;
    }
    ad->loaded_ = false;   // an interstitial is shown once
    showing_ = ad;
    closeRequested_ = false;
    ++interstitialsShown_;
    if (SceneNode* n = interstitialBg_.get()) n->SetActive(true);
    world().SetSuspended(true);
}

bool SimulatedAdNetwork::RequestCloseInterstitial() {
    if (!interstitialShowing()) return false;
    closeRequested_ = true;
    return true;
}

void SimulatedAdNetwork::CloseInterstitial() {
    closeRequested_ = false;
    std::shared_ptr<SimInterstitial> ad = std::move(showing_);
    showing_ = nullptr;
    if (SceneNode* n = interstitialBg_.get()) n->SetActive(false);
    world().SetSuspended(false);
    if (ad) ad->FireClosed();
}

void SimulatedAdNetwork::Initialize(const std::string& gameId, bool testMode) {
    if (gameId.empty()) {
        Log::Error("simulated ads: rewarded videos need a game id (set rewardedGameId in config.json)");
        return;
    }
    initialized_ = true;
    Log::Info("simulated ads: rewarded videos ready for game " + gameId + (testMode ? " (test mode)" : ""));
}

bool SimulatedAdNetwork::IsReady(const std::string&) const {
    return initialized_ && videoMode_ != VideoMode::Unavailable && !videoShowing_;
}

void SimulatedAdNetwork::Show(const std::string& placement, ResultHandler handler) {
    if (!IsReady(placement) || videoMode_ == VideoMode::Failed) {
        StartRoutine(FailVideoSched(std::move(handler)));
        return;
    }
    StartRoutine(PlayVideoSched(std::move(handler), videoMode_));
}

FrameRoutine SimulatedAdNetwork::FailVideoSched(ResultHandler handler) {
    // The result comes from the frame loop, never from inside the caller's Show.
    co_await NextFrame{};
    if (handler) handler(ShowResult::Failed);
}

FrameRoutine SimulatedAdNetwork::PlayVideoSched(ResultHandler handler, VideoMode mode) {
    videoShowing_ = true;
    skipRequested_ = false;
    ++videosShown_;
    if (SceneNode* n = videoBg_.get()) n->SetActive(true);
    world().SetSuspended(true);
    // Videos play in real time, so they run while the game is paused.
    const double start = world().time().realTime();
    ShowResult result = ShowResult::Finished;
    for (;;) {
        double elapsed = world().time().realTime() - start;
        bool skippable = elapsed + kTimeSlack >= kSkipAfter;
        if (skippable && (mode == VideoMode::Skipped || skipRequested_)) {
            result = ShowResult::Skipped;
            break;
        }
        if (elapsed + kTimeSlack >= videoSeconds_) {
            result = ShowResult::Finished;
            break;
        }
        if (SceneNode* t = countdownText_.get())
            t->text->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(videoSeconds_ - elapsed - kTimeSlack))) + " s";
        videoProgress_ = videoSeconds_ > 0 ? static_cast<float>(elapsed / videoSeconds_) : 1.0f;
        PlaceProgressBar();
        if (SceneNode* s = skipBt_.get()) s->SetActive(skippable);
        co_await NextFrame{};
    }
    videoShowing_ = false;
    skipRequested_ = false;
    videoProgress_ = 0;
    PlaceProgressBar();
    if (SceneNode* s = skipBt_.get()) s->SetActive(false);
    if (SceneNode* n = videoBg_.get()) n->SetActive(false);
    world().SetSuspended(false);
    if (handler) handler(result);
}

void SimulatedAdNetwork::RegisterDriverHooks(DriverHooks& hooks) {
    for (auto& [key, write] : hooks.sections())
        if (key == "ads") return;   // already registered (a second run in one process)
    auto find = [](World& w, std::string* error) {
        auto* net = w.FindBehaviour<SimulatedAdNetwork>();
        if (!net && error) *error = "the simulated ad network is not running in this world";
        return net;
    };
    hooks.AddCommand("video", {{"finished", "skipped", "failed", "unavailable"}}, [find](World& w, const std::vector<std::string>& args, std::string* error) {
        VideoMode m;
        if (!ParseVideoMode(args[0], &m)) {
            *error = "'video' takes one of: finished, skipped, failed, unavailable";
            return false;
        }
        auto* net = find(w, error);
        if (net) net->SetVideoMode(m);
        return net != nullptr;
    });
    hooks.AddCommand("interstitial", {{"loads", "fails"}}, [find](World& w, const std::vector<std::string>& args, std::string* error) {
        InterstitialMode m;
        if (!ParseInterstitialMode(args[0], &m)) {
            *error = "'interstitial' takes one of: loads, fails";
            return false;
        }
        auto* net = find(w, error);
        if (net) net->SetInterstitialMode(m);
        return net != nullptr;
    });
    hooks.AddCommand("close-ad", 0, [find](World& w, const std::vector<std::string>&, std::string* error) {
        auto* net = find(w, error);
        if (!net) return false;
        if (!net->RequestCloseInterstitial()) {
            *error = "no simulated interstitial covers the screen now (snapshot the \"ads\" section to see when one shows)";
            return false;
        }
        return true;
    });
    hooks.AddSection(
        "ads", [](World& w) { return w.FindBehaviour<SimulatedAdNetwork>() != nullptr; },
        [](World& w, JsonWriter& j) {
            auto* net = w.FindBehaviour<SimulatedAdNetwork>();
            j.BeginObject();
            j.Field("bannerVisible", net->bannerVisible());
            j.Field("bannersCreated", net->bannersCreated());
            j.Field("interstitialsShown", net->interstitialsShown());
            j.Field("interstitialShowing", net->interstitialShowing());
            j.Field("videosShown", net->videosShown());
            j.Field("videoShowing", net->videoShowing());
            j.EndObject();
        });
}

}  // namespace platform
