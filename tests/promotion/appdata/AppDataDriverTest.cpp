// fetch-appdata and house-ad through the real executable, with the promotion server taken from a
// --config file that points at a loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "AppDataFixture.h"
#include "support/DriverRun.h"
#include "support/TestHttpServer.h"

namespace rb {
namespace {

TEST(AppDataDriver, FetchesFromTheConfiguredServerAndShowsTheHouseAd) {
    test::TestHttpServer server;
    server.Reply("/inter.png", 200, test::EncodePng(480, 800));
    server.Reply("/motorlane/appdata", 200,
                 R"({"redirectCode": 1, "currentVersionCode": 25, "redirectDesc": " Update now ", "promotionEnabled": 1,
                     "promotionApps": {"interstitial": {"packageName": "com.example.inter", "imgUrl": ")" +
                     server.Url("/inter.png") + R"("}}})");

    const std::string script = "0.1 fetch-appdata\n"
                               "4.5 snapshot fetched\n"
                               "4.6 house-ad\n"
                               "4.7 snapshot shown\n"
                               // playNowBt's centre, (0, -3.75) in world units: no
                               // script error on a run whose fetch fell back.
                               "5.5 down 0.5 0.875\n"
                               "5.52 up 0.5 0.875\n"
                               "6 snapshot after\n"
                               "6.1 quit\n";
    test::PlayOptions options;
    options.config = R"({"promotionServer": ")" + server.Url("") + R"("})";

    // The headless clock runs far ahead of real time: a loaded machine may not answer within
    // the five virtual seconds, so a run that fell back is tried again.
    test::DriverRun run("appdata_driver");
    test::DriverResult r;
    for (int attempt = 0; attempt < 5; ++attempt) {
        r = run.Play(script, options);
        ASSERT_EQ(r.status, 0) << r.err;
        platform::Json fetched = r.Snapshot("fetched");
        ASSERT_FALSE(fetched.IsMissing()) << r.traceError;
        if (fetched.Member("appdata").Member("redirectCode").AsInt() != -1 &&
            fetched.Member("appdata").Member("slots").Member("interstitial").Member("loaded").AsBool())
            break;
    }

    platform::Json appdata = r.Snapshot("fetched").Member("appdata");
    EXPECT_TRUE(appdata.Member("instance").AsBool());
    EXPECT_EQ(appdata.Member("redirectCode").AsInt(), 1);
    EXPECT_EQ(appdata.Member("currentVersionCode").AsInt(), 25);
    EXPECT_EQ(appdata.Member("redirectDesc").AsText(), "Update now");
    EXPECT_EQ(appdata.Member("redirectUrl").AsText(), "");
    EXPECT_FALSE(appdata.Member("redirectUrl").IsNull());
    EXPECT_EQ(appdata.Member("promotionEnabled").AsInt(), 1);
    platform::Json inter = appdata.Member("slots").Member("interstitial");
    EXPECT_EQ(inter.Member("packageName").AsText(), "com.example.inter");
    EXPECT_TRUE(inter.Member("loaded").AsBool());
    EXPECT_EQ(inter.Member("width").AsInt(), 480);
    EXPECT_EQ(inter.Member("height").AsInt(), 800);
    EXPECT_TRUE(appdata.Member("slots").Member("icon1").Member("packageName").IsNull());
    EXPECT_FALSE(appdata.Member("slots").Member("icon1").Member("loaded").AsBool());

    platform::Json shown = r.Snapshot("shown");
    ASSERT_FALSE(shown.IsMissing());
    EXPECT_EQ(shown.Member("appdata").Member("promotionShowCount").AsInt(), 1);
    EXPECT_TRUE(shown.Member("appdata").Member("interstitialShowing").AsBool());

    platform::Json after = r.Snapshot("after");
    ASSERT_FALSE(after.IsMissing());
    EXPECT_FALSE(after.Member("appdata").Member("interstitialShowing").AsBool());
    platform::Json urls = after.Member("urls");
    ASSERT_EQ(urls.Size(), 2u);
    EXPECT_EQ(urls.Element(1).Member("url").AsText(), "https://play.google.com/store/apps/details?id=com.example.inter");
    EXPECT_TRUE(urls.Element(1).Member("opened").AsBool());
}

// While the fetch is in flight the headless clock keeps to the wall clock, so a server that takes
// a fifth of a second answers well inside the five-second time-out, as it would for a player.
TEST(AppDataDriver, ASlowServerStillAnswersAHeadlessRun) {
    test::TestHttpServer server;
    server.Handle("/motorlane/appdata", [](test::HttpConnection& c) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        c.Send(test::TestHttpServer::Response(200, R"({"redirectCode": 3, "currentVersionCode": 30})"));
    });
    test::PlayOptions options;
    options.config = R"({"promotionServer": ")" + server.Url("") + R"("})";
    test::DriverRun run("appdata_slow");
    const test::DriverResult r = run.Play("0.1 fetch-appdata\n6 snapshot fetched\n6.1 quit\n", options);
    ASSERT_EQ(r.status, 0) << r.err;
    const platform::Json fetched = r.Snapshot("fetched");
    ASSERT_FALSE(fetched.IsMissing()) << r.traceError;
    EXPECT_EQ(fetched.Member("appdata").Member("redirectCode").AsInt(), 3) << r.err;
    EXPECT_EQ(fetched.Member("appdata").Member("currentVersionCode").AsInt(), 30);
}

// The network module is loaded at the first request. A game whose module is missing still plays:
// the fetch fails saying what is missing and where it was looked for, and nothing is sent.
TEST(AppDataDriver, WithoutTheNetworkModuleTheFetchFailsSayingWhyAndTheGamePlaysOn) {
    test::TestHttpServer server;
    server.Reply("/motorlane/appdata", 200, R"({"redirectCode": 1, "currentVersionCode": 25})");
    test::DriverRun run("appdata_no_net");
    const std::filesystem::path alone = run.dir() / "bin" / "roadbrawl";
    std::filesystem::create_directories(alone.parent_path());
    std::filesystem::copy_file(run.executable(), alone);
    run.UseExecutable(alone);
    test::PlayOptions options;
    options.config = R"({"promotionServer": ")" + server.Url("") + R"("})";
    options.extra = {"--assets", RB_ASSET_DIR};
    const test::DriverResult r = run.Play("0.1 fetch-appdata\n6 snapshot fetched\n6.1 tap startBt\n8 snapshot race\n8.1 quit\n", options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cannot load libroadbrawl_net.so"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find((run.dir() / "bin" / "libroadbrawl_net.so").string()), std::string::npos) << r.err;
    const platform::Json fetched = r.Snapshot("fetched");
    ASSERT_FALSE(fetched.IsMissing()) << r.traceError;
    EXPECT_EQ(fetched.Member("appdata").Member("redirectCode").AsInt(), -1) << "no answer was taken";
    EXPECT_TRUE(server.RequestedPaths().empty());
    EXPECT_EQ(r.Snapshot("race").Member("scene").AsInt(), 1) << "the race starts as ever";
}

}  // namespace
}  // namespace rb
