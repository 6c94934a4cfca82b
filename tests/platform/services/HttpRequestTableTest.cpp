// The request table's rules, which every HTTP client answers by: handles, release, the body cap
// and the failure texts. Real transfers are tested against the loopback server.
#include "platform/services/HttpRequestTable.h"

#include <gtest/gtest.h>

#include "platform/services/FailingHttpClient.h"

namespace {

using platform::HttpLimits;
using platform::HttpRequest;

// A cap this small lets the tests sit right on its edge: 10 bytes fit, 11 do not, and the cap's
// failure text has to print the same 10.
constexpr HttpLimits kLimits{.maxBodyBytes = 10};

// A client whose transfers run until the test ends them; it counts the transfers stopped.
class ManualClient : public platform::HttpRequestTable {
public:
    // The destructor does the counting, so a stop means that the table destroyed the request.
    // Ending a request with Finish or Fail leaves the count alone.
    struct Probe : HttpRequest {
        explicit Probe(int* stops) : stops(stops) {}
        ~Probe() override { ++*stops; }
        int* stops;
    };

    int Get(const std::string& url, const HttpLimits& limits) override {
        return Add(std::make_unique<Probe>(&stops), url, limits);
    }
    // Nothing moves on its own here. A test ends a transfer by calling Finish, Fail or FailOverCap
    // on the object that Request returns.
    void Poll() override {}
    // The handle must still be held by the table, because the result of Find is dereferenced
    // without a check.
    HttpRequest& Request(int id) { return *Find(id); }
    using HttpRequestTable::AddFailed;

    int stops = 0;
};

TEST(HttpRequestTable, UnknownAndReleasedHandlesReadAsFinishedWithAnErrorAndNoBody) {
    ManualClient http;
    const int released = http.Get("http://a/", kLimits);
    // A body and status 200 are stored first, so the empty body and status 0 expected below prove
    // that nothing of the released request can still be read.
    http.Request(released).body = {1, 2};
    http.Request(released).Finish(200);
    http.Release(released);
    // One handle that was released and three that were not handed out: zero, a negative number and
    // one far above the single handle issued.
    for (const int id : {released, 0, -1, 99}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(http.IsDone(id));
        EXPECT_EQ(http.Error(id), "HTTP request " + std::to_string(id) + " does not exist (released or never started)");
        EXPECT_EQ(http.Status(id), 0);
        EXPECT_TRUE(http.Body(id).empty());
        http.Release(id);  // harmless, however often
    }
    // The one stop comes from the first Release above; the four calls in the loop add none.
    EXPECT_EQ(http.stops, 1);
    EXPECT_EQ(http.RequestCount(), 0u);
}

TEST(HttpRequestTable, ReleaseStopsATransferOnceAndHandlesAreNeverReused) {
    ManualClient http;
    const int a = http.Get("http://a/", kLimits);
    const int b = http.Get("http://b/", kLimits);
    // Handles start above zero, so 0 and negative numbers cannot name a request.
    EXPECT_GT(a, 0);
    EXPECT_FALSE(http.IsDone(a));
    EXPECT_TRUE(http.AnyInFlight());
    http.Release(a);
    http.Release(a);
    EXPECT_EQ(http.stops, 1);
    EXPECT_TRUE(http.AnyInFlight()) << "b still runs";
    http.Request(b).Finish(200);
    EXPECT_FALSE(http.AnyInFlight()) << "a finished request is not in flight";
    EXPECT_EQ(http.RequestCount(), 1u) << "nor released until its owner says so";
    // This request is added after a was released. Its handle must still be greater than b, so an
    // old copy of a cannot come to mean a different request.
    const int c = http.Get("http://c/", kLimits);
    EXPECT_GT(c, b);
    EXPECT_EQ(http.Request(c).url, "http://c/");
    EXPECT_EQ(http.Request(c).limits.maxBodyBytes, 10u);
}

TEST(HttpRequestTable, EndingARequestSetsItsErrorAndKeepsOnlyWhatIsUsable) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*end)(HttpRequest&);
        int status;
        const char* error;
    };
    // Finish keeps the status it is given and adds an error for 404 but not for 399. Fail and
    // FailOverCap leave the status at 0. The body is two bytes in each case, so FailOverCap
    // reports the cap without measuring what was stored.
    const Case cases[] = {
        {"success", [](HttpRequest& r) { r.Finish(200); }, 200, ""},
        {"a redirect's last status", [](HttpRequest& r) { r.Finish(399); }, 399, ""},
        {"error status", [](HttpRequest& r) { r.Finish(404); }, 404, "GET http://x/doc failed: HTTP status 404"},
        {"over the cap", [](HttpRequest& r) { r.FailOverCap(); }, 0, "GET http://x/doc failed: body larger than 10 bytes"},
        {"transport", [](HttpRequest& r) { r.Fail("timed out"); }, 0, "GET http://x/doc failed: timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClient http;
        const int id = http.Get("http://x/doc", kLimits);
        http.Request(id).body = {'o', 'k'};
        c.end(http.Request(id));
        EXPECT_TRUE(http.IsDone(id));
        EXPECT_FALSE(http.AnyInFlight());
        EXPECT_EQ(http.Status(id), c.status);
        EXPECT_EQ(http.Error(id), c.error);
        EXPECT_EQ(http.BodyText(id), "ok") << "the table never drops a body the client kept";
    }
}

TEST(HttpRequestTable, TheCapAdmitsExactlyMaxBodyBytes) {
    ManualClient http;
    HttpRequest& r = http.Request(http.Get("http://x/", kLimits));
    EXPECT_TRUE(r.Fits(0));
    EXPECT_TRUE(r.Fits(10));
    EXPECT_FALSE(r.Fits(11));
    // Cut to 32 bits, 0x100000005 would become 5 and pass the cap of 10.
    EXPECT_FALSE(r.Fits(0x100000005ull)) << "a length past 4 GiB is compared whole (the browser declares 64-bit lengths)";
}

TEST(HttpRequestTable, RequestsRefusedBeforeTheyStartAndClientsWithoutANetworkFailAtOnce) {
    ManualClient http;
    // AddFailed gives out an ordinary handle that is finished from the start, so callers read this
    // error the same way as that of a failed transfer.
    const int refused = http.AddFailed("file:///etc/passwd", kLimits, "only http and https URLs are fetched");
    EXPECT_TRUE(http.IsDone(refused));
    EXPECT_FALSE(http.AnyInFlight());
    EXPECT_EQ(http.Error(refused), "GET file:///etc/passwd failed: only http and https URLs are fetched");
    EXPECT_EQ(http.stops, 0) << "a refused request has no transfer to stop";

    platform::FailingHttpClient offline("no network in this build");
    const int a = offline.Get("http://x/", kLimits);
    const int b = offline.Get("http://y/", kLimits);
    // Requests that fail at once still get separate handles, so each error can name its own URL.
    EXPECT_NE(a, b);
    EXPECT_TRUE(offline.IsDone(a));
    EXPECT_FALSE(offline.AnyInFlight());
    EXPECT_EQ(offline.Error(b), "GET http://y/ failed: no network in this build");
    EXPECT_EQ(offline.Status(b), 0);
}

}  // namespace
