// The app-data fetch, frame by frame: reading the document, the scaled-time time-out, the
// fallbacks, the single instance and the answers without a service.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

#include "AppDataFixture.h"
#include "support/FakeHttpClient.h"

namespace rb {
namespace {

using test::AppDataWorld;
using test::FakeHttpClient;

using FakeWorld = AppDataWorld<FakeHttpClient>;

// Each oddity here has a check below: padded texts must come out trimmed, an unknown key must be
// ignored, and redirectDesc is left out on purpose. The literal is raw, so \t reaches the parser
// as a JSON escape and only becomes a tab once parsed. The version 25 is one above this build's
// 24, so IsRedirect holds.
constexpr const char* kGoodDocument = R"({
  "redirectCode": 1, "currentVersionCode": 25, "redirectUrl": "  https://example.com/new  ",
  "promotionEnabled": 1, "somethingElse": [1, 2],
  "promotionApps": {
    "interstitial": {"packageName": " com.example.inter ", "imgUrl": "  http://img.example/inter.png\t",
                     "appName": "Inter", "adType": "interstitial"},
    "icon1": {"packageName": "com.example.one", "imgUrl": ""},
    "icon2": null,
    "icon3": {"packageName": "com.example.three", "imgUrl": "http://img.example/3.png", "appName": null}
  }
})";

TEST(AppDataFetch, ReadsTheDocumentAndStartsTheFilledSlotsImageLoads) {
    FakeWorld w;
    w.api->GetDataFromServer();
    // No frame has run yet: the fetch sends its request inside the call itself. Request numbers
    // start at 1 and follow the order of starting.
    ASSERT_EQ(w.http.StartedCount(), 1u);
    const FakeHttpClient::Call& doc = w.http.Request(1);
    // The address comes from the shipped configuration's promotion server.
    EXPECT_EQ(doc.url, "http://promo.motorlane.example:8081/motorlane/appdata");
    // 256 * 1024 is 262144, the number the loopback test looks for in the log when a body grows
    // too large.
    EXPECT_EQ(doc.limits.maxBodyBytes, 256u * 1024u);

    // Finish only supplies the answer. The fetch picks it up in its next step, so a frame has to
    // follow before the data is looked at.
    w.http.Finish(1, 200, kGoodDocument);
    w.t.Frame();
    EXPECT_TRUE(w.http.Request(1).released);

    const ApiDataModel& d = w.api->apiData;
    EXPECT_EQ(d.redirectCode, 1);
    EXPECT_EQ(d.currentVersionCode, 25);
    EXPECT_EQ(d.redirectUrl, "https://example.com/new");
    EXPECT_EQ(d.redirectDesc, "");  // a missing top-level text reads as empty text
    EXPECT_TRUE(MyAPIController::IsRedirect());
    EXPECT_EQ(MyAPIController::UpgradeUrl(), "https://example.com/new");
    EXPECT_EQ(MyAPIController::UpgradeDescString(), "");
    EXPECT_FALSE(MyAPIController::IsPromotionEnabled());  // whatever the document says

    // Slot fields: trimmed, missing or null stays absent.
    EXPECT_EQ(MyAPIController::PromotionInterstitialPackageName(), "com.example.inter");
    EXPECT_EQ(MyAPIController::PromotionIcon1PackageName(), "com.example.one");
    EXPECT_EQ(MyAPIController::PromotionIcon2PackageName(), std::nullopt);
    EXPECT_EQ(MyAPIController::PromotionIcon3PackageName(), "com.example.three");
    EXPECT_EQ(d.promotionApps->interstitial->appName, "Inter");
    // A null field and a missing one both read as nullopt inside a slot, unlike redirectDesc
    // above, where a missing text became "".
    EXPECT_EQ(d.promotionApps->icon3->appName, std::nullopt);
    EXPECT_EQ(d.promotionApps->icon3->adType, std::nullopt);

    // Images: the interstitial (URL trimmed) and icon3; icon1 has no image URL, icon2 no slot.
    ASSERT_EQ(w.http.StartedCount(), 3u);
    // Both image requests were started by the same single frame that read the document, in slot
    // order, which is why the interstitial is number 2 and icon3 number 3.
    EXPECT_EQ(w.http.Request(2).url, "http://img.example/inter.png");
    EXPECT_EQ(w.http.Request(3).url, "http://img.example/3.png");
    EXPECT_EQ(w.http.Request(2).limits.maxBodyBytes, 8u * 1024u * 1024u);
    EXPECT_EQ(w.http.Request(3).limits.maxBodyBytes, 8u * 1024u * 1024u);
}

// Zero, a negative number and a missing promotionEnabled must all count as disabled. The slots are
// still read, so only the downloads are held back.
TEST(AppDataFetch, ADisabledPromotionStartsNoImageLoad) {
    const char* kSlots = R"("promotionApps": {"icon1": {"packageName": "com.example.one", "imgUrl": "http://img.example/1.png"}})";
    for (std::string enabled : {R"("promotionEnabled": 0,)", R"("promotionEnabled": -3,)", ""}) {
        SCOPED_TRACE(enabled);
        FakeWorld w;
        w.api->GetDataFromServer();
        // Each non-empty prefix brings its own trailing comma, so the empty one still gives valid
        // JSON: {"promotionApps": ...}.
        w.http.Finish(1, 200, "{" + enabled + kSlots + "}");
        // A load starts in the frame that reads the document; the two further frames would also
        // reveal one that started late.
        w.t.Frames(3);
        EXPECT_EQ(w.http.StartedCount(), 1u);
        EXPECT_EQ(MyAPIController::PromotionIcon1PackageName(), "com.example.one");
    }
}

// The fields are set directly, without a fetch, so only the rule is tested. The build's own
// version is 24: 24 > 24 fails and 25 > 24 holds. The two cases with version 99 show that a newer
// version alone is not enough when the code is 0 or -1.
TEST(AppDataFetch, RedirectNeedsAPositiveCodeAndANewerVersion) {
    struct Case { int code, version; bool redirect; };
    for (Case c : {Case{1, 24, false}, Case{1, 25, true}, Case{0, 99, false}, Case{-1, 99, false}}) {
        FakeWorld w;
        w.api->apiData.redirectCode = c.code;
        w.api->apiData.currentVersionCode = c.version;
        EXPECT_EQ(MyAPIController::IsRedirect(), c.redirect) << c.code << " " << c.version;
    }
}

// Frames of 0.25 s: GetDataFromServer runs the first step inside the call, adding the last
// frame's 0.25 s, so before frame k's step the timer holds 0.25 k. Frame 20 leaves it at 5.25,
// past the limit; frame 21 is the first whose check sees it and gives up.
constexpr double kStep = 0.25;

// Brings a fetch to the edge of its time-out, one step before it gives up. The step of 0.25 is
// exact in binary, so the timer's sums carry no rounding that could move the edge by a frame.
FakeWorld* StartTimedFetch(FakeWorld& w) {
    // This frame comes before the call because the fetch's first step adds the last frame's time;
    // it makes that 0.25 s rather than whatever the world started with.
    w.t.Frame(kStep);
    w.api->GetDataFromServer();
    w.t.Frames(20, kStep);
    return &w;
}

// The timer already holds 5.25 when frame 21 runs, yet the answer is taken. The fetch must
// therefore look for a finished response before it looks at the timer; in the other order this
// would give the fallback's -1.
TEST(AppDataFetch, AResponseInTheFrameTheTimerPassesTheLimitIsAccepted) {
    FakeWorld w;
    StartTimedFetch(w);
    w.http.Finish(1, 200, R"({"redirectCode": 3})");
    w.t.Frame(kStep);
    EXPECT_EQ(w.api->apiData.redirectCode, 3);
}

TEST(AppDataFetch, TimesOutAfterFiveSecondsOfScaledTime) {
    FakeWorld w;
    StartTimedFetch(w);
    // Before frame 20's step the timer held exactly 5.0 and the fetch went on, so the limit has to
    // be exceeded, not just reached.
    EXPECT_FALSE(w.http.Request(1).released);
    EXPECT_EQ(w.api->apiData.redirectCode, 0);
    w.t.Frame(kStep);
    EXPECT_TRUE(w.http.Request(1).released);
    // The fallback document carries -1 where the initial one has 0, so the two can be told apart.
    EXPECT_EQ(w.api->apiData.redirectCode, -1);
    EXPECT_EQ(w.api->apiData.promotionEnabled, -1);
}

TEST(AppDataFetch, APausedGameNeverTimesOutAndStillTakesTheAnswer) {
    FakeWorld w;
    // Set before the fetch, so that its first step adds no time either.
    w.t.world.time().setTimeScale(0);
    w.api->GetDataFromServer();
    w.t.Frames(1200);  // 20 s of real time, none of game time
    EXPECT_FALSE(w.http.Request(1).released);
    // The fetch is still stepped in paused frames; only its timer stands still. One frame is
    // enough to take the answer.
    w.http.Finish(1, 200, R"({"currentVersionCode": 30})");
    w.t.Frame();
    EXPECT_EQ(w.api->apiData.currentVersionCode, 30);
}

// A failed transfer replaces the document with the fallback. The first case has a well-formed body
// with redirectCode 1, which shows that the status is judged first and the body of an error answer
// is not read.
TEST(AppDataFetch, FailuresGiveTheFallbackDocument) {
    struct Case { const char* what; int status; const char* body; const char* error; };
    for (Case c : {Case{"error status", 500, R"({"redirectCode": 1})", ""},
                   Case{"transport failure", 0, "", "GET x failed: Connection refused"},
                   Case{"empty body", 200, "", ""}}) {
        SCOPED_TRACE(c.what);
        FakeWorld w;
        w.api->GetDataFromServer();
        w.http.Finish(1, c.status, c.body, c.error);
        w.t.Frame();
        EXPECT_TRUE(w.http.Request(1).released);
        EXPECT_EQ(w.api->apiData.redirectCode, -1);
        EXPECT_EQ(w.api->apiData.currentVersionCode, 0);
        EXPECT_FALSE(MyAPIController::IsRedirect());
        // The fallback's texts are empty, not absent as in the initial document, while its
        // promotion slots are absent.
        EXPECT_EQ(MyAPIController::UpgradeUrl(), "");
        EXPECT_EQ(MyAPIController::UpgradeDescString(), "");
        EXPECT_EQ(MyAPIController::PromotionInterstitialPackageName(), std::nullopt);
        EXPECT_EQ(MyAPIController::PromotionIcon1PackageName(), std::nullopt);
    }
}

// An answer that arrives with status 200 but cannot be read is treated differently from a failed
// transfer: the current document stays and no fallback is written. The last body is an object cut
// off before its closing brace.
TEST(AppDataFetch, ABodyThatIsNotAJsonObjectKeepsTheDocumentAndIsLogged) {
    for (const char* body : {"<html>Service Unavailable</html>", "[1, 2, 3]", R"({"redirectCode": 1)"}) {
        SCOPED_TRACE(body);
        FakeWorld w;
        w.api->GetDataFromServer();
        // A first good document gives values that differ from both the initial 0 and the
        // fallback's -1, so the check below can tell keeping from resetting. It has no slots, so
        // no image request starts and the second fetch gets number 2.
        w.http.Finish(1, 200, R"({"redirectCode": 2, "promotionEnabled": 1})");
        w.t.Frame();
        test::LogCapture log;
        w.api->GetDataFromServer();
        w.http.Finish(2, 200, body);
        w.t.Frame();
        EXPECT_EQ(w.api->apiData.redirectCode, 2);
        EXPECT_EQ(w.api->apiData.promotionEnabled, 1);
        EXPECT_TRUE(log.Has({"not a JSON object", "keeping the current document"})) << log.All();
    }
}

// A second fetch neither cancels the first nor waits for it. Request 2 answers first and sets 2;
// then the older request 1 answers and overwrites it with 1.
TEST(AppDataFetch, TheLastFetchToFinishWins) {
    FakeWorld w;
    w.api->GetDataFromServer();
    w.api->GetDataFromServer();
    w.http.Finish(2, 200, R"({"redirectCode": 2})");
    w.t.Frame();
    w.http.Finish(1, 200, R"({"redirectCode": 1})");
    w.t.Frame();
    EXPECT_EQ(w.api->apiData.redirectCode, 1);
}

// The slot name is compared as it stands, with no trimming and no folding of case: a capital
// letter, a number with no slot, a trailing space and an empty name each start nothing.
TEST(PromotionImages, OnlyExactSlotNamesDownload) {
    FakeWorld w;
    for (const char* adType : {"Icon1", "icon4", "interstitial ", ""}) w.api->StartRoutine(w.api->LoadImageFromUrl("http://img.example/a.png", adType));
    EXPECT_EQ(w.http.StartedCount(), 0u);
    w.api->StartRoutine(w.api->LoadImageFromUrl("http://img.example/a.png", "icon2"));
    EXPECT_EQ(w.http.StartedCount(), 1u);
}

// Starting a load clears the slot's texture at once but leaves its loaded flag alone, so a failed
// reload ends with the flag true and the texture null. Code that draws the slot has to check the
// texture and not rely on the flag.
TEST(PromotionImages, ASlotReadsAbsentWhileItsLoadRunsAndAFailureKeepsItsFlag) {
    FakeWorld w;
    // The slot is filled by hand, as if an earlier load had succeeded.
    w.api->isPromotionIcon1Loaded = true;
    w.api->promotionIcon1Texture = platform::MakeTexture(192, 192, std::vector<std::uint8_t>(192 * 192 * 4));
    w.api->StartRoutine(w.api->LoadImageFromUrl("http://img.example/1.png", "icon1"));
    EXPECT_EQ(MyAPIController::PromotionIcon1Texture(), nullptr);
    EXPECT_TRUE(MyAPIController::IsPromotionIcon1Loaded());
    // 600 frames are 10 s of game time, twice what the document fetch would wait.
    w.t.Frames(600);  // no time-out for images
    EXPECT_FALSE(w.http.Request(1).released);
    test::LogCapture log;
    w.http.Finish(1, 200, "GIF89a not a format we take");
    w.t.Frame();
    EXPECT_TRUE(w.http.Request(1).released);
    EXPECT_EQ(MyAPIController::PromotionIcon1Texture(), nullptr);
    EXPECT_TRUE(MyAPIController::IsPromotionIcon1Loaded());
    EXPECT_TRUE(log.Has({"icon1", "http://img.example/1.png", "not loaded"})) << log.All();
}

// A document with images, each slot's address numbered by the fetch that brought it.
std::string DocumentWithFourImages(int fetch) {
    std::string slots;
    for (const char* slot : {"interstitial", "icon1", "icon2", "icon3"})
        slots += std::string(slots.empty() ? "" : ",") + "\"" + slot + R"(": {"packageName": "com.example.)" + slot +
                 R"(", "imgUrl": "http://img.example/)" + std::to_string(fetch) + "/" + slot + R"(.png"})";
    return R"({"promotionEnabled": 1, "promotionApps": {)" + slots + "}}";
}

// Each new document cancels the image loads still running for the one before it, and only then
// starts its own: against an image server that never answers, hundreds of fetches keep four
// downloads open, not four per fetch (once the process ran out of file handles).
TEST(PromotionImages, ANewDocumentCancelsTheOldDocumentsImageLoadsFirst) {
    FakeWorld w;
    test::LogCapture log;
    std::size_t mostOpen = 0;
    for (int fetch = 0; fetch < 300; ++fetch) {
        w.api->GetDataFromServer();
        w.http.Finish(w.http.LastId(), 200, DocumentWithFourImages(fetch));
        w.t.Frame();
        mostOpen = std::max(mostOpen, w.http.RequestCount());
    }
    EXPECT_EQ(mostOpen, 4u);
    // Every request but the last document's four images is released; those four are its own.
    int open = 0, openOfTheLast = 0;
    for (int id = 1; id <= w.http.LastId(); ++id) {
        if (w.http.Request(id).released) continue;
        ++open;
        if (w.http.Request(id).url.starts_with("http://img.example/299/")) ++openOfTheLast;
    }
    EXPECT_EQ(open, 4);
    EXPECT_EQ(openOfTheLast, 4);
    // A cancelled load ends on its next frame and leaves its slot alone; the live one still fills it.
    w.t.Frames(3);
    EXPECT_TRUE(log.Has({"icon2", "http://img.example/298/icon2.png", "cancelled"})) << log.All();
    EXPECT_EQ(MyAPIController::PromotionIcon1Texture(), nullptr);
    EXPECT_FALSE(MyAPIController::IsPromotionIcon1Loaded());
    w.http.Finish(w.http.LastId() - 2, 200, test::EncodePng(4, 4));
    w.t.Frame();
    EXPECT_TRUE(MyAPIController::IsPromotionIcon1Loaded());
    ASSERT_NE(MyAPIController::PromotionIcon1Texture(), nullptr);
    EXPECT_EQ(w.http.RequestCount(), 3u);
}

TEST(PromotionImages, WithoutAnImageDecoderAGoodImageIsRefusedAndLogged) {
    FakeWorld w;
    // Taken away after the world has installed its decoder. The world's destructor sets it to null
    // as well, so nothing needs restoring.
    platform::Services::images = nullptr;
    w.api->StartRoutine(w.api->LoadImageFromUrl("http://img.example/3.png", "icon3"));
    test::LogCapture log;
    // A valid PNG, so the missing decoder is the only reason left for refusing it.
    w.http.Finish(1, 200, test::EncodePng(4, 4));
    w.t.Frame();
    EXPECT_TRUE(w.http.Request(1).released);
    EXPECT_EQ(MyAPIController::PromotionIcon3Texture(), nullptr);
    EXPECT_FALSE(MyAPIController::IsPromotionIcon3Loaded());
    EXPECT_TRUE(log.Has({"icon3", "not loaded", "no image decoder"})) << log.All();
}

TEST(AppDataService, AnswersWithoutAServiceAndBeforeAnyFetch) {
    {
        test::TestWorld t;
        // The static calls have to answer with no instance behind them. This world is scoped so
        // that it is gone before FakeWorld makes its own.
        EXPECT_EQ(MyAPIController::instance.get(), nullptr);
        EXPECT_FALSE(MyAPIController::IsRedirect());
        EXPECT_EQ(MyAPIController::UpgradeUrl(), "");
        EXPECT_EQ(MyAPIController::UpgradeDescString(), "");
        EXPECT_FALSE(MyAPIController::IsPromotionIcon1Loaded());
        EXPECT_EQ(MyAPIController::PromotionIcon1Texture(), nullptr);
        EXPECT_EQ(MyAPIController::PromotionInterstitialPackageName(), std::nullopt);
        EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
        EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShown());
        // Nothing is checked after these two calls: they only have to return when there is no
        // service.
        MyAPIController::ShowPromotionInterstitial();
        MyAPIController::DestroyPromotionInterstitial();
    }
    FakeWorld w;
    EXPECT_EQ(MyAPIController::UpgradeUrl(), std::nullopt);  // initial document: absent, not empty
    EXPECT_EQ(MyAPIController::UpgradeDescString(), std::nullopt);
    EXPECT_EQ(MyAPIController::PromotionIcon3PackageName(), std::nullopt);
}

TEST(AppDataService, ASecondCopyGivesWayAndTheFirstSurvivesSceneLoads) {
    FakeWorld w;
    // A value that no fetch or default sets, so a new instance in the service's place would show.
    w.api->apiData.redirectCode = 7;
    ASSERT_TRUE(w.t.Load(0));  // the home scene brings its own copy
    w.t.Frame();
    ASSERT_TRUE(w.t.Load(0));  // and again
    w.t.Frame();
    EXPECT_EQ(MyAPIController::instance.get(), w.api);
    // Exactly one node means that the extra copy took its whole node with it, not just its
    // behaviour.
    EXPECT_EQ(w.t.world.FindNodes("MyAPIController", false).size(), 1u);
    EXPECT_EQ(w.api->apiData.redirectCode, 7);
}

}  // namespace
}  // namespace rb
