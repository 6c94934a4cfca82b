// The simulated ad network's own rules: settings from the configuration (a bad one is reported
// by key and turns that advert kind off), loads decided when they end, and videos in real time.
#include <gtest/gtest.h>

#include <vector>

#include "AdsFixture.h"
#include "platform/core/Log.h"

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

}  // namespace
}  // namespace rb::test
