// The driver's advert commands and trace section, and coins from a watched video kept across a
// restart of the game.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "AdsFixture.h"
#include "app/Driver.h"
#include "platform/core/DriverHooks.h"
#include "platform/base/JsonWriter.h"

namespace rb::test {
namespace {

using platform::SimulatedAdNetwork;

TEST(AdsDriverTest, CommandsSetTheNetworkAndTheSectionReportsIt) {
    platform::DriverHooks hooks;
    SimulatedAdNetwork::RegisterDriverHooks(hooks);
    AdsWorld t;
    std::string err;
    auto run = [&](const char* name, std::vector<std::string> args) {
        const auto* cmd = hooks.FindCommand(name);
        EXPECT_NE(cmd, nullptr) << name;
        err.clear();
        return cmd && cmd->run(t.world, args, &err);
    };
    EXPECT_TRUE(run("video", {"skipped"}));
    EXPECT_EQ(t.net->videoMode(), SimulatedAdNetwork::VideoMode::Skipped);
    EXPECT_TRUE(run("video", {"unavailable"}));
    EXPECT_FALSE(t.net->IsReady());
    EXPECT_TRUE(run("interstitial", {"fails"}));
    EXPECT_EQ(t.net->interstitialMode(), SimulatedAdNetwork::InterstitialMode::Fails);
    EXPECT_FALSE(run("video", {"maybe"}));
    EXPECT_NE(err.find("finished, skipped, failed, unavailable"), std::string::npos) << err;
    // Closing when nothing covers the screen is a script error that says so.
    EXPECT_FALSE(run("close-ad", {}));
    EXPECT_NE(err.find("no simulated interstitial"), std::string::npos) << err;

    t.net->SetInterstitialMode(SimulatedAdNetwork::InterstitialMode::Loads);
    AdmobUtils::showAdmobBanner();
    AdmobUtils::loadInterstitial();
    t.RunFor(t.net->interstitialLoadSeconds() + 0.05);
    AdmobUtils::showInterstitial();
    ASSERT_EQ(hooks.sections().size(), 1u);
    EXPECT_EQ(hooks.sections()[0].first, "ads");
    platform::JsonWriter j;
    hooks.sections()[0].second(t.world, j);
    EXPECT_EQ(j.str(),
              "{\"bannerVisible\":true,\"bannersCreated\":1,\"interstitialsShown\":1,\"interstitialShowing\":true,"
              "\"videosShown\":0,\"videoShowing\":false}");
    EXPECT_TRUE(run("close-ad", {}));
    t.Frame();
    EXPECT_FALSE(t.net->interstitialShowing());

    // Registering twice (a second run in one process) keeps one section.
    SimulatedAdNetwork::RegisterDriverHooks(hooks);
    EXPECT_EQ(hooks.sections().size(), 1u);
}

std::string Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AdsDriverTest, CoinsFromAWatchedVideoStayAfterARestart) {
    std::string dir = testing::TempDir() + "ads_restart_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    app::Options opt;
    opt.headless = true;
    opt.assetDir = RB_ASSET_DIR;  // this test program does not sit beside the assets
    opt.dataDir = dir + "/data";

    // A first run: open the coin offer, watch the video to its end.
    opt.scriptFile = Write(dir + "/watch.txt",
                           "0.5 tap addCoinBt\n"
                           "1.0 video finished\n"
                           "1.2 tap rewardVideoBt\n"
                           "2.0 snapshot playing\n"
                           "8.0 snapshot watched\n"
                           "8.1 quit\n");
    opt.traceFile = dir + "/watch.jsonl";
    AdmobUtils::Reset();
    GameParams::coin = 5;
    ASSERT_EQ(app::Run(opt), 0);
    std::string first = Read(opt.traceFile);
    EXPECT_NE(first.find("\"videoShowing\":true"), std::string::npos) << first.substr(0, 400);
    EXPECT_NE(first.find("Video completed. 5 coins added!"), std::string::npos);

    // A second run starts with them, read back from the saved store (not left over in memory).
    AdmobUtils::Reset();
    GameParams::coin = 0;
    opt.scriptFile = Write(dir + "/look.txt", "0.2 snapshot start\n0.3 quit\n");
    opt.traceFile = dir + "/look.jsonl";
    ASSERT_EQ(app::Run(opt), 0);
    std::string second = Read(opt.traceFile);
    EXPECT_NE(second.find("\"coin\":10"), std::string::npos) << second.substr(0, 400);
}

}  // namespace
}  // namespace rb::test
