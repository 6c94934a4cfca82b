// The app-data service against a real HTTP server on loopback through the curl client: the
// document and its images, and every refused transfer falling back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include "AppDataFixture.h"
#include "platform/net/CurlHttpClient.h"
#include "support/TestHttpServer.h"

namespace rb {
namespace {

using test::AppDataWorld;
using test::HttpConnection;
using test::TestHttpServer;

using CurlWorld = AppDataWorld<platform::CurlHttpClient>;

// Fetches path and runs frames until the document and every image it started are released.
bool Fetch(CurlWorld& w, const TestHttpServer& server, const std::string& path) {
    // Calls RequestData directly with the test server's address, since GetDataFromServer would use
    // the configured one.
    w.api->StartRoutine(w.api->RequestData(server.Url(path)));
    // The frame that releases the document also starts its images, so the count does not touch
    // zero between the two and the wait covers them all. Each frame also sleeps a millisecond,
    // which gives the server real time to answer.
    return w.RunUntil([&] { return w.http.RequestCount() == 0; }, 3000, true);
}

// An endless body: as fast as the peer takes it, or a chunk every two milliseconds.
void Endless(HttpConnection& c, bool trickle) {
    // No Content-Length is sent, so the client cannot refuse the body by its announced size and
    // has to count what arrives.
    c.Send("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
    const std::string chunk(4096, 'x');
    // The loop ends when Send fails, so it is the client dropping the connection that lets the
    // handler return.
    while (c.Send(chunk))
        if (trickle) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST(AppDataLoopback, LoadsTheDocumentAndItsImagesIntoTextures) {
    // Declared before the world, so it is destroyed after it and is still there while the client
    // is being torn down.
    TestHttpServer server;
    server.Reply("/inter.png", 200, test::EncodePng(480, 800));
    server.Reply("/big_icon.png", 200, test::EncodePng(512, 512));
    // Begins with the real PNG signature, so a look at the first bytes is not enough to refuse it;
    // decoding itself has to fail.
    server.Reply("/broken.png", 200, "\x89PNG\r\n\x1a\nthis is not the rest of an image");
    // Put together at run time because the server's address is needed in each image URL. The icon1
    // URL is padded with spaces to show trimming on a real transfer, and /missing.png has no reply
    // registered, which gives the 404 checked below.
    const std::string doc = R"({"redirectCode": 1, "currentVersionCode": 24, "promotionEnabled": 1, "promotionApps": {
        "interstitial": {"packageName": "com.example.inter", "imgUrl": ")" + server.Url("/inter.png") + R"("},
        "icon1": {"packageName": "com.example.one", "imgUrl": " )" + server.Url("/big_icon.png") + R"( "},
        "icon2": {"packageName": "com.example.two", "imgUrl": ")" + server.Url("/broken.png") + R"("},
        "icon3": {"packageName": "com.example.three", "imgUrl": ")" + server.Url("/missing.png") + R"("}}})";
    server.Reply("/motorlane/appdata", 200, doc);

    CurlWorld w;
    test::LogCapture log;
    ASSERT_TRUE(Fetch(w, server, "/motorlane/appdata")) << log.All();
    EXPECT_EQ(w.api->apiData.redirectCode, 1);
    EXPECT_FALSE(MyAPIController::IsRedirect());  // 24 is this build

    ASSERT_NE(MyAPIController::PromotionInterstitialTexture(), nullptr) << log.All();
    EXPECT_TRUE(MyAPIController::IsPromotionInterstitialLoaded());
    EXPECT_EQ(MyAPIController::PromotionInterstitialTexture()->width, 480);
    EXPECT_EQ(MyAPIController::PromotionInterstitialTexture()->height, 800);
    // An image of another size than the slot's gives a texture of the image's size.
    ASSERT_NE(MyAPIController::PromotionIcon1Texture(), nullptr);
    EXPECT_EQ(MyAPIController::PromotionIcon1Texture()->width, 512);
    EXPECT_EQ(MyAPIController::PromotionIcon1Texture()->height, 512);
    // The first byte is the first pixel's red, which EncodePng sets to 200 by default, so the
    // decoded pixels are checked and not only the size.
    EXPECT_EQ(MyAPIController::PromotionIcon1Texture()->rgba[0], 200);
    // A broken image and a missing one: absent, flag unchanged, logged; the others unaffected.
    EXPECT_FALSE(MyAPIController::IsPromotionIcon2Loaded());
    EXPECT_EQ(MyAPIController::PromotionIcon2Texture(), nullptr);
    EXPECT_FALSE(MyAPIController::IsPromotionIcon3Loaded());
    EXPECT_EQ(MyAPIController::PromotionIcon3Texture(), nullptr);
    EXPECT_TRUE(log.Has({"icon2", "not loaded"})) << log.All();
    EXPECT_TRUE(log.Has({"icon3", "not loaded", "404"})) << log.All();
}

// Each refusal must end in the fallback and say why. Has looks for both parts in one line, so the
// reason and the word "fallback" have to be logged together.
TEST(AppDataLoopback, RefusedDocumentsFallBack) {
    TestHttpServer server;
    server.Reply("/status", 503, R"({"redirectCode": 1})");
    server.Reply("/empty", 200, "");
    // A redirect from HTTP to a local file must not be followed. The log is searched for the path
    // that was asked for.
    server.Reply("/to_file", 302, "", {"Location: file:///etc/passwd"});
    // The cap is 262144 bytes, which is 64 chunks of 4096, so the 65th chunk takes the body over
    // it.
    server.Handle("/endless", [](HttpConnection& c) { Endless(c, false); });
    server.Handle("/trickle", [](HttpConnection& c) { Endless(c, true); });
    struct Case { const char* path; const char* logged; bool paused; };
    for (Case c : {Case{"/status", "HTTP status 503", false}, Case{"/empty", "empty body", false},
                   Case{"/to_file", "/to_file", false}, Case{"/endless", "larger than 262144 bytes", false},
                   // Paused, so that only the cap can stop it.
                   Case{"/trickle", "larger than 262144 bytes", true}}) {
        SCOPED_TRACE(c.path);
        CurlWorld w;
        // Has to come before Fetch, because the first step already adds to the timer.
        if (c.paused) w.t.world.time().setTimeScale(0);
        test::LogCapture log;
        ASSERT_TRUE(Fetch(w, server, c.path)) << log.All();
        EXPECT_EQ(w.api->apiData.redirectCode, -1);
        // Empty text is the fallback's mark; the initial document would have nullopt here.
        EXPECT_EQ(w.api->apiData.redirectUrl, "");
        EXPECT_TRUE(log.Has({c.logged, "fallback"})) << log.All();
    }
}

// Only the fetch's scaled time-out may give up on a server: one too swamped to accept the
// connection fails neither a paused fetch nor an image load, however long it takes (the HTTP
// client once failed both after 10 s of wall-clock time), and both complete once it answers.
TEST(AppDataLoopback, AServerSlowToAcceptFailsNeitherAPausedFetchNorAnImageLoad) {
    TestHttpServer server;
    server.Reply("/motorlane/appdata", 200, R"({"redirectCode": 1, "currentVersionCode": 25})");
    server.Reply("/icon.png", 200, test::EncodePng(64, 64));
    server.FillAcceptQueue();
    CurlWorld w;
    w.t.world.time().setTimeScale(0);
    test::LogCapture log;
    w.api->StartRoutine(w.api->RequestData(server.Url("/motorlane/appdata")));
    w.api->StartRoutine(w.api->LoadImageFromUrl(server.Url("/icon.png"), "icon1"));
    const auto stalledUntil = std::chrono::steady_clock::now() + std::chrono::seconds(11);
    while (std::chrono::steady_clock::now() < stalledUntil) w.RunUntil([] { return false; }, 10, true);
    // Still waiting: the initial document (not the fallback), the slot neither loaded nor failed.
    EXPECT_EQ(w.api->apiData.redirectCode, 0) << log.All();
    EXPECT_EQ(w.http.RequestCount(), 2u);
    EXPECT_TRUE(w.http.AnyInFlight());
    EXPECT_FALSE(log.Has({"icon1", "not loaded"})) << log.All();

    server.ReleaseAcceptQueue();
    ASSERT_TRUE(w.RunUntil([&] { return w.http.RequestCount() == 0; }, 20000, true)) << log.All();
    EXPECT_EQ(w.api->apiData.redirectCode, 1);
    EXPECT_TRUE(MyAPIController::IsRedirect());
    EXPECT_TRUE(MyAPIController::IsPromotionIcon1Loaded()) << log.All();
    ASSERT_NE(MyAPIController::PromotionIcon1Texture(), nullptr);
    EXPECT_EQ(MyAPIController::PromotionIcon1Texture()->width, 64);
}

// Open file descriptors of this process (sockets of both ends of every loopback connection).
std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Fetch after fetch against an image server that never finishes a body: each document cancels
// the image downloads of the one before, so the connections the game holds stay at one per slot
// (once they grew by four each fetch, until a save failed with "Too many open files").
TEST(AppDataLoopback, FetchesAgainstAStalledImageServerKeepTheirConnectionsBounded) {
    TestHttpServer images;
    for (const char* slot : {"/interstitial.png", "/icon1.png", "/icon2.png", "/icon3.png"})
        images.Handle(slot, [](HttpConnection& c) {
            if (!c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n")) return;
            while (c.Send("x")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    TestHttpServer documents;
    std::atomic<int> served{0};
    documents.Handle("/motorlane/appdata", [&](HttpConnection& c) {
        std::string slots;
        for (const char* slot : {"interstitial", "icon1", "icon2", "icon3"})
            slots += std::string(slots.empty() ? "" : ",") + "\"" + slot + R"(": {"packageName": "com.example.)" + slot +
                     R"(", "imgUrl": ")" + images.Url(std::string("/") + slot + ".png") + "\"}";
        const int fetch = ++served;
        c.Send(TestHttpServer::Response(
            200, R"({"redirectCode": )" + std::to_string(fetch) + R"(, "promotionEnabled": 1, "promotionApps": {)" + slots + "}}"));
    });
    CurlWorld w;
    test::LogCapture log;
    const std::size_t before = OpenDescriptors();
    for (int fetch = 1; fetch <= 40; ++fetch) {
        w.api->StartRoutine(w.api->RequestData(documents.Url("/motorlane/appdata")));
        ASSERT_TRUE(w.RunUntil([&] { return w.api->apiData.redirectCode == fetch; }, 3000, true)) << log.All();
    }
    // The cancelled downloads' routines end and the server sees their connections close.
    w.RunUntil([] { return false; }, 200, true);
    EXPECT_EQ(w.http.RequestCount(), 4u);
    // Four connections with two ends each, and a little slack for the HTTP library's own.
    EXPECT_LE(OpenDescriptors(), before + 8 + 4) << "open before: " << before;
}

TEST(AppDataLoopback, ANonJsonBodyKeepsTheInitialDocument) {
    TestHttpServer server;
    server.Reply("/html", 200, "<html><body>It works!</body></html>");
    CurlWorld w;
    test::LogCapture log;
    ASSERT_TRUE(Fetch(w, server, "/html"));
    // 0 and an absent URL are the initial values, so neither the fallback's -1 nor anything from
    // the page was written.
    EXPECT_EQ(w.api->apiData.redirectCode, 0);
    EXPECT_EQ(w.api->apiData.redirectUrl, std::nullopt);
    EXPECT_TRUE(log.Has({"not a JSON object"})) << log.All();
}

// Images are held to the same two rules as the document, with a larger cap. A refusal leaves the
// texture null and the flag false, as no earlier load had set it.
TEST(AppDataLoopback, RefusedImagesLeaveTheirSlotsAbsent) {
    TestHttpServer server;
    server.Handle("/endless.png", [](HttpConnection& c) { Endless(c, false); });
    server.Reply("/to_file.png", 302, "", {"Location: file:///etc/hostname"});
    const std::string doc = R"({"promotionEnabled": 1, "promotionApps": {
        "interstitial": {"packageName": "com.example.inter", "imgUrl": ")" + server.Url("/endless.png") + R"("},
        "icon1": {"packageName": "com.example.one", "imgUrl": ")" + server.Url("/to_file.png") + R"("}}})";
    server.Reply("/doc", 200, doc);
    CurlWorld w;
    test::LogCapture log;
    w.api->StartRoutine(w.api->RequestData(server.Url("/doc")));
    // Waits for the two log lines themselves. The frame allowance is larger than in Fetch because
    // 8388608 bytes, 2048 chunks of 4096, have to cross before the cap stops the endless image.
    ASSERT_TRUE(w.RunUntil([&] { return log.Has({"interstitial", "not loaded"}) && log.Has({"icon1", "not loaded"}); },
                           5000, true))
        << log.All();
    EXPECT_TRUE(log.Has({"interstitial", "larger than 8388608 bytes"})) << log.All();
    EXPECT_EQ(MyAPIController::PromotionInterstitialTexture(), nullptr);
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialLoaded());
    EXPECT_EQ(MyAPIController::PromotionIcon1Texture(), nullptr);
    EXPECT_FALSE(MyAPIController::IsPromotionIcon1Loaded());
}

}  // namespace
}  // namespace rb
