// The simulated ad network's own rules: settings from the configuration (a bad one is reported
// by key and turns that advert kind off), loads decided when they end, and videos in real time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AdsFixture.h"
#include "platform/base/Log.h"

namespace rb::test {
namespace {

using platform::SimulatedAdNetwork;

// Log lines written while the scope lives.
struct LogCapture {
    std::vector<std::string> lines;
    platform::Log::Sink previous;
    LogCapture() {
        previous = platform::Log::SetSink([this](platform::LogLevel, const std::string& m) { lines.push_back(m); });
    }
    ~LogCapture() { platform::Log::SetSink(previous); }
    bool Has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST(SimulatedNetworkTest, BadSettingsAreReportedByKeyAndTurnThatAdvertOff) {
    struct Case {
        const char* json;
        const char* key;
        bool videosOn, interstitialsOn;
    };
    const Case cases[] = {
        {R"({"simulatedAds": {"video": "sometimes"}})", "simulatedAds.video", false, true},
        {R"({"simulatedAds": {"videoSeconds": 0}})", "simulatedAds.videoSeconds", false, true},
        {R"({"simulatedAds": {"interstitial": "yes"}})", "simulatedAds.interstitial", true, false},
        {R"({"simulatedAds": {"interstitialLoadSeconds": -1}})", "simulatedAds.interstitialLoadSeconds", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        TestWorld t;
        std::string err;
        ASSERT_TRUE(t.config.Merge(c.json, "override.json", &err)) << err;
        LogCapture log;
        auto* net = SimulatedAdNetwork::Create(t.world, &t.config);
        EXPECT_TRUE(log.Has(std::string("'") + c.key + "'")) << "the message names the key";
        net->Initialize("1234567", false);
        EXPECT_EQ(net->IsReady(), c.videosOn);
        EXPECT_EQ(net->interstitialMode() == SimulatedAdNetwork::InterstitialMode::Loads, c.interstitialsOn);
    }
}

TEST(SimulatedNetworkTest, OverridesSetTheVideoLengthAndALoadEndsByTheModeOfThatMoment) {
    TestWorld t;
    std::string err;
    ASSERT_TRUE(t.config.Merge(R"({"simulatedAds": {"videoSeconds": 2, "interstitialLoadSeconds": 0.5}})", "o.json", &err));
    auto* net = SimulatedAdNetwork::Create(t.world, &t.config);
    net->Initialize("1234567", false);

    // A video plays in real time: a paused game does not stop it.
    t.world.time().setTimeScale(0);
    std::vector<platform::ShowResult> results;
    net->Show("", [&](platform::ShowResult r) { results.push_back(r); });
    t.RunFor(1.9);
    EXPECT_TRUE(results.empty());
    t.RunFor(0.2);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], platform::ShowResult::Finished);

    // The load's outcome is the mode when it ends, not when it began.
    auto ad = net->CreateInterstitial("unit");
    ad->LoadAd({});
    net->SetInterstitialMode(SimulatedAdNetwork::InterstitialMode::Fails);
    t.RunFor(0.6);
    EXPECT_FALSE(ad->IsLoaded());
    net->SetInterstitialMode(SimulatedAdNetwork::InterstitialMode::Loads);
    ad->LoadAd({});
    t.RunFor(0.6);
    EXPECT_TRUE(ad->IsLoaded());
    // Shown once, then no longer loaded; an interstitial without a unit never loads.
    ad->Show();
    EXPECT_TRUE(net->interstitialShowing());
    EXPECT_FALSE(ad->IsLoaded());
    auto noUnit = net->CreateInterstitial("");
    noUnit->LoadAd({});
    t.RunFor(0.6);
    EXPECT_FALSE(noUnit->IsLoaded());
}

// The video's bar grows along its drawn track as the countdown runs, from the track's left end; the
// title and the countdown stay clear of the play icon in the middle of the player.
TEST(SimulatedNetworkTest, TheVideoProgressBarFollowsTheCountdownAndTextsAvoidThePlayIcon) {
    TestWorld t;
    std::string err;
    ASSERT_TRUE(t.config.Merge(R"({"simulatedAds": {"videoSeconds": 4}})", "o.json", &err));
    auto* net = SimulatedAdNetwork::Create(t.world, &t.config);
    net->Initialize("1234567", false);
    net->Show("", [](platform::ShowResult) {});
    platform::SceneNode* bg = t.Node("ad_video_bg");
    platform::SceneNode* bar = t.Node("ad_video_progress");
    ASSERT_TRUE(bg && bar);
    const float scale = bg->localScale.x, trackLeft = -110.0f / 48 * scale;
    float lastLength = -1;
    for (double at : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(at);
        t.RunFor(1.0);
        float length = bar->localScale.x;
        EXPECT_NEAR(length, at / 4, 0.05);
        EXPECT_GT(length, lastLength);
        lastLength = length;
        // The bar's left end stays at the track's left end.
        float left = bar->worldPosition().x - 220.0f / 48 * scale * length / 2;
        EXPECT_NEAR(left, trackLeft, 1e-3);
    }
    const float iconRadius = 46.0f / 48 * scale;
    for (const char* name : {"ad_video_title", "ad_video_countdown"}) {
        platform::SceneNode* n = t.Node(name);
        ASSERT_TRUE(n && n->text) << name;
        float gap = std::abs(n->worldPosition().y - bg->worldPosition().y) - n->text->size / 2;
        EXPECT_GT(gap, iconRadius) << name << " sits over the play icon";
    }
}

}  // namespace
}  // namespace rb::test
