// Every layer of both real scenes on the phone shapes sold today (9:16 to 9:21), and on one with a
// notch and a home indicator: each button, panel and text that is drawn lies inside the view (or
// its safe area), measured from the nodes' own transforms, sprites, touch shapes and the game's font.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gl/FontFace.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/render/ViewLayout.h"
#include "promotion/MyAPIController.h"
#include "promotion/ads/AdsFixture.h"
#include "race/GameController.h"
#include "state/GameParams.h"
#include "support/FakeHttpClient.h"

namespace rb::test {
namespace {

// A world as the driver makes it (the simulated ad network before the first scene) on a screen of
// that size and safe area.
struct LayerWorld {
    FakeHttpClient http;
    AdsWorld t;
    platform::SimulatedAdNetwork* net = t.net;
    std::shared_ptr<platform::InterstitialAd> interstitial;   // the advert shown, kept while it shows

    LayerWorld(int width, int height, platform::SafeInsets insets) {
        platform::Services::http = &http;
        t.world.camera().screenWidth = width;
        t.world.camera().screenHeight = height;
        t.world.camera().safeArea = insets;
    }
    ~LayerWorld() { platform::Services::http = nullptr; }
    void Back() {
        t.world.input().backDown = true;
        t.Frame();
    }
    GameController* Race() { return t.world.FindBehaviour<GameController>(); }
};

// Art that covers the whole view on purpose (dimmers, backgrounds, the edge-to-edge head-up
// strip) is not a panel that must fit.
bool IsBackdrop(const platform::SceneNode& n) {
    if (!n.sprite || !n.sprite->sprite) return false;
    for (const char* name : {"overlay_dim", "home_bg", "ad_interstitial_bg", "ad_video_bg", "hud_panel"})
        if (n.sprite->sprite->name == name) return true;
    return false;
}

// The pause and game-over panel is a band with side borders only, stretched past the top and
// bottom on purpose: only its sides must fit.
bool IsBand(const platform::SceneNode& n) { return n.sprite && n.sprite->sprite && n.sprite->sprite->name == "panel_bg"; }

// The progress bar and its marker and flags stand on the left edge by their own rule (the bar
// touches it; the wider flags are centred on the bar).
bool IsPinnedToTheLeftEdge(const platform::SceneNode& n) {
    for (const char* name : {"miniPath", "miniCar", "flagAbove", "flagBottom"})
        if (n.name == name && !n.parent()) return true;
    return false;
}

struct Box {
    float left, right, bottom, top;
};

// The world box of four local corners through the node's own transform.
Box Through(const platform::SceneNode& n, float x0, float x1, float y0, float y1) {
    Box b{1e9f, -1e9f, 1e9f, -1e9f};
    for (float x : {x0, x1})
        for (float y : {y0, y1}) {
            platform::Vec3 p = n.TransformPoint({x, y, 0});
            b.left = std::min(b.left, p.x);
            b.right = std::max(b.right, p.x);
            b.bottom = std::min(b.bottom, p.y);
            b.top = std::max(b.top, p.y);
        }
    return b;
}

// What a node draws or answers to: its sprite, its text as the font lays it out, its touch shape.
std::vector<std::pair<std::string, Box>> PartsOf(const platform::SceneNode& n, const platform::FontFace& font) {
    std::vector<std::pair<std::string, Box>> parts;
    if (n.sprite && n.sprite->enabled && n.sprite->sprite && !IsBackdrop(n)) {
        // The pixels that hold colour, where the atlas knows them; else the whole region.
        const platform::SpriteAsset& s = *n.sprite->sprite;
        const platform::PixelRect d = s.drawn.empty() ? platform::PixelRect{s.rx, s.ry, s.rx + s.rw, s.ry + s.rh} : s.drawn;
        const float left = -s.pivot.x * s.width(), top = (1 - s.pivot.y) * s.height(), ppu = s.pixelsPerUnit;
        parts.push_back({"sprite " + s.name, Through(n, left + (d.x0 - s.rx) / ppu, left + (d.x1 - s.rx) / ppu,
                                                     top - (d.y1 - s.ry) / ppu, top - (d.y0 - s.ry) / ppu)});
    }
    if (n.text && n.text->enabled && !n.text->text.empty()) {
        constexpr int kPx = 256;
        const platform::FontFace::Layout l = font.LayoutText(n.text->text, kPx, n.text->align);
        const float w = l.width * n.text->size / kPx, h = l.height * n.text->size / kPx;
        const float x0 = n.text->align == platform::TextAlign::Left ? 0 : n.text->align == platform::TextAlign::Center ? -w / 2 : -w;
        parts.push_back({"text \"" + n.text->text + "\"", Through(n, x0, x0 + w, -h / 2, h / 2)});
    }
    if (n.shape && n.shape->enabled && !IsBackdrop(n)) {
        const float hx = n.shape->kind == platform::TriggerShape::Kind::Circle ? n.shape->radius : n.shape->size.x / 2;
        const float hy = n.shape->kind == platform::TriggerShape::Kind::Circle ? n.shape->radius : n.shape->size.y / 2;
        const platform::Vec2 o = n.shape->offset;
        parts.push_back({"touch area", Through(n, o.x - hx, o.x + hx, o.y - hy, o.y + hy)});
    }
    return parts;
}

struct Screen {
    const char* name;
    int width, height;
    platform::SafeInsets insets;
};

struct Layer {
    const char* name;
    int scene;
    // The lowest sorting order checked: the race's road and traffic run off screen by design.
    int minOrder;
    std::function<void(LayerWorld&)> open;
    // A node that must be on screen once the layer is open.
    const char* shows;
};

const Screen kScreens[] = {
    {"9:16", 1080, 1920, {}},
    {"9:19.5", 1080, 2340, {}},
    {"9:20", 1080, 2400, {}},
    {"9:21", 1080, 2520, {}},
    {"9:19.5 with a notch and a home indicator", 1179, 2556, {177, 0, 102, 0}},
};

void OpenHouseAd(LayerWorld& w) {
    MyAPIController* api = MyAPIController::instance.get();
    ASSERT_NE(api, nullptr);
    api->apiData.promotionEnabled = 1;
    api->apiData.promotionApps.emplace();
    api->apiData.promotionApps->interstitial.emplace().packageName = "com.example.inter";
    api->promotionInterstitialTexture = platform::MakeTexture(480, 800, std::vector<std::uint8_t>(480 * 800 * 4, 255));
    api->isPromotionInterstitialLoaded = true;
    MyAPIController::ShowPromotionInterstitial();
    w.t.RunFor(0.5);   // past the slide-in
}

void ShowInterstitial(LayerWorld& w) {
    w.net->SetInterstitialMode(platform::SimulatedAdNetwork::InterstitialMode::Loads);
    w.interstitial = w.net->CreateInterstitial("unit");
    w.interstitial->LoadAd({});
    w.t.RunFor(w.net->interstitialLoadSeconds() + 0.1);
    w.interstitial->Show();
    w.t.Frames(2);
}

void ShowVideo(LayerWorld& w) {
    w.net->SetVideoMode(platform::SimulatedAdNetwork::VideoMode::Finished);
    w.net->Initialize("1234567", true);
    w.net->Show("", nullptr);
    w.t.RunFor(1.2);   // the skip button has come up
}

void RaceOver(LayerWorld& w, bool longest) {
    GameController* gc = w.Race();
    ASSERT_NE(gc, nullptr);
    if (longest) {   // the widest read-outs: six-digit scores and a high save-me price
        GameParams::score = 999999;
        GameParams::bestScore = 999999;
        GameParams::coin = 99999;
        gc->saveMeCount = 4;
    }
    gc->GameOver();
    w.t.Frames(2);
}

const Layer kLayers[] = {
    {"home menu", 0, 0, [](LayerWorld&) {}, "startBt"},
    {"home exit dialog", 0, 0, [](LayerWorld& w) { w.Back(); }, "exitDialog/yesBt"},
    {"home rate-us dialog", 0, 0, [](LayerWorld& w) { w.t.Tap("rateBt"); w.t.RunFor(0.7); }, "rateUsDialog/star5"},
    {"home coin offer", 0, 0, [](LayerWorld& w) { w.t.Tap("addCoinBt"); w.t.Frames(2); }, "rewardLayer/rewardCloseBt"},
    {"interstitial advert", 0, 0, ShowInterstitial, "ad_close"},
    {"rewarded video", 0, 0, ShowVideo, "ad_skip"},
    {"house-ad", 0, 0, OpenHouseAd, "promotionInterstitial/closeBt"},
    {"race head-up strip", 1, 20, [](LayerWorld& w) { w.t.Frames(2); }, "hudReadouts/scoreText"},
    {"round passed", 1, 20,
     [](LayerWorld& w) {   // the banner the race clones when a round is passed, where it clones it
         GameController* gc = w.Race();
         ASSERT_TRUE(gc && gc->passRoundText.get());
         w.t.world.Instantiate(*gc->passRoundText.get(), {0, GameController::PASS_ROUND_Y, -4});
         w.t.Frames(2);
     },
     "passRoundText"},
    {"pause", 1, 20, [](LayerWorld& w) { w.t.Frames(2); w.Back(); }, "pauseLayer/continueBt"},
    {"game over", 1, 20, [](LayerWorld& w) { RaceOver(w, false); }, "pauseLayer/againBt"},
    {"save-me", 1, 20, [](LayerWorld& w) { RaceOver(w, true); }, "pauseLayer/saveMeBt"},
    {"race rate-us dialog", 1, 20,
     [](LayerWorld& w) {
         GameParams::rateShown = false;
         RaceOver(w, false);
         w.t.Tap("saveMeBt");
     },
     "rateUsDialog/ratingCloseBt"},
    {"race coin offer", 1, 20,
     [](LayerWorld& w) {
         w.t.Frames(2);
         w.Back();
         w.t.Tap("pauseLayer/addCoinBt");
         w.t.Frames(2);
     },
     "rewardLayer/rewardVideoBt"},
};

TEST(LayersFit, EveryButtonPanelAndTextOfEveryLayerLiesInsideTheSafeAreaOfTallPhones) {
    platform::FontFace font;
    std::string error;
    ASSERT_TRUE(font.Load(platform::AssetCatalog(RB_ASSET_DIR).Path(platform::kDefaultFontAsset), &error)) << error;
    constexpr float kSlack = 1e-3f;
    for (const Screen& screen : kScreens) {
        for (const Layer& layer : kLayers) {
            SCOPED_TRACE(std::string(layer.name) + " at " + screen.name);
            LayerWorld w(screen.width, screen.height, screen.insets);
            ASSERT_TRUE(w.t.Load(layer.scene));
            w.t.Frames(2);
            layer.open(w);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_EQ(w.t.world.FindNodes(layer.shows, false).size(), 1u) << layer.shows;
            ASSERT_TRUE(w.t.world.FindNodes(layer.shows, false)[0]->activeInHierarchy()) << layer.shows << " is not shown";

            const platform::SafeRect safe = platform::SafeWorldRect(w.t.world.camera());
            const platform::Camera& cam = w.t.world.camera();
            int checked = 0;
            for (const auto& node : w.t.world.nodes()) {
                const platform::SceneNode& n = *node;
                if (n.destroyed() || !n.activeInHierarchy()) continue;
                // A dialog's dimmer still darkens the whole view behind a shrunken dialog.
                const bool dimmer = n.name.size() > 3 && n.name.compare(n.name.size() - 3, 3, "Dim") == 0;
                if (dimmer && n.sprite && n.sprite->sprite && n.sprite->enabled) {
                    const platform::SpriteAsset& s = *n.sprite->sprite;
                    const Box b = Through(n, -s.width() / 2, s.width() / 2, -s.height() / 2, s.height() / 2);
                    EXPECT_TRUE(b.left <= -cam.halfWidth() && b.right >= cam.halfWidth() && b.bottom <= -cam.halfHeight &&
                                b.top >= cam.halfHeight)
                        << n.path() << " dims only x " << b.left << ".." << b.right << ", y " << b.bottom << ".." << b.top;
                }
                const int order = n.sprite ? n.sprite->order : n.text ? n.text->order : 0;
                if (order < layer.minOrder || IsPinnedToTheLeftEdge(n)) continue;
                for (const auto& [what, b] : PartsOf(n, font)) {
                    ++checked;
                    const bool sidesFit = b.left >= safe.left - kSlack && b.right <= safe.right + kSlack;
                    const bool heightFits = IsBand(n) || (b.bottom >= safe.bottom - kSlack && b.top <= safe.top + kSlack);
                    EXPECT_TRUE(sidesFit && heightFits)
                        << n.path() << " " << what << " spans x " << b.left << ".." << b.right << ", y " << b.bottom << ".." << b.top
                        << "; the safe area is x " << safe.left << ".." << safe.right << ", y " << safe.bottom << ".." << safe.top;
                }
            }
            EXPECT_GT(checked, 0);
        }
    }
}

}  // namespace
}  // namespace rb::test
