#include "platform/net/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/TestHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::CurlHttpClient;
using platform::HttpLimits;
using rb::test::HttpConnection;
using rb::test::TestHttpServer;

constexpr HttpLimits kLimits{.maxBodyBytes = 64 * 1024};

class CurlHttpClientTest : public ::testing::Test {
protected:
    // Polls like the frame loop (a frame every millisecond) until the request ends or time runs out.
    bool WaitDone(int id, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            http.Poll();
            if (http.IsDone(id)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    TestHttpServer server;
    CurlHttpClient http;
};

TEST_F(CurlHttpClientTest, GoodBodyArrivesWhole) {
    const std::string body = R"({"redirectCode":1})";
    server.Reply("/motorlane/appdata", 200, body);
    const int id = http.Get(server.Url("/motorlane/appdata"), kLimits);
    EXPECT_FALSE(http.IsDone(id));  // starting never waits for the network
    ASSERT_TRUE(WaitDone(id));
    EXPECT_EQ(http.Error(id), "");
    EXPECT_EQ(http.Status(id), 200);
    EXPECT_EQ(http.BodyText(id), body);
    http.Release(id);
    EXPECT_EQ(http.RequestCount(), 0u);
    EXPECT_TRUE(http.IsDone(id));  // a released handle reads as finished, with an error
    EXPECT_FALSE(http.Error(id).empty());
    EXPECT_TRUE(http.Body(id).empty());
}

TEST_F(CurlHttpClientTest, EmptyBodyIsASuccess) {
    server.Reply("/empty", 200, "");
    const int id = http.Get(server.Url("/empty"), kLimits);
    ASSERT_TRUE(WaitDone(id));
    EXPECT_EQ(http.Error(id), "");
    EXPECT_TRUE(http.Body(id).empty());
}

TEST_F(CurlHttpClientTest, ErrorStatusIsAnErrorNamingStatusAndUrl) {
    server.Reply("/gone", 404, "no such document");
    server.Reply("/broken", 500, "");
    for (const char* path : {"/gone", "/broken", "/unrouted"}) {
        SCOPED_TRACE(path);
        const int id = http.Get(server.Url(path), kLimits);
        ASSERT_TRUE(WaitDone(id));
        const std::string error = http.Error(id);
        EXPECT_NE(error.find("HTTP status"), std::string::npos) << error;
        EXPECT_NE(error.find(std::to_string(http.Status(id))), std::string::npos) << error;
        EXPECT_NE(error.find(server.Url(path)), std::string::npos) << error;
        EXPECT_GE(http.Status(id), 400);
    }
}

TEST_F(CurlHttpClientTest, BodyOverTheCapFails) {
    // Declared length over the cap; no length at all with an endless stream; chunked and endless.
    server.Reply("/declared", 200, std::string(kLimits.maxBodyBytes + 1, 'x'));
    server.Handle("/endless", [](HttpConnection& c) {
        if (!c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
        const std::string chunk(4096, 'x');
        while (c.Send(chunk)) {}
    });
    server.Handle("/chunked", [](HttpConnection& c) {
        if (!c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
        const std::string chunk = "1000\r\n" + std::string(0x1000, 'y') + "\r\n";
        while (c.Send(chunk)) {}
    });
    server.Reply("/exact", 200, std::string(kLimits.maxBodyBytes, 'z'));
    for (const char* path : {"/declared", "/endless", "/chunked"}) {
        SCOPED_TRACE(path);
        const int id = http.Get(server.Url(path), kLimits);
        ASSERT_TRUE(WaitDone(id));
        EXPECT_NE(http.Error(id).find("larger than 65536 bytes"), std::string::npos) << http.Error(id);
        EXPECT_TRUE(http.Body(id).empty());
        http.Release(id);
    }
    const int id = http.Get(server.Url("/exact"), kLimits);  // exactly the cap is allowed
    ASSERT_TRUE(WaitDone(id));
    EXPECT_EQ(http.Error(id), "");
    EXPECT_EQ(http.Body(id).size(), kLimits.maxBodyBytes);
}

// A server that trickles forever leaves the request pending, and each Poll still returns at once.
TEST_F(CurlHttpClientTest, SlowTrickleNeverBlocksPoll) {
    server.Handle("/trickle", [](HttpConnection& c) {
        if (!c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n")) return;
        while (c.Send("x")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    const int id = http.Get(server.Url("/trickle"), kLimits);
    const auto end = Clock::now() + std::chrono::milliseconds(600);
    Clock::duration slowest{};
    int polls = 0;
    while (Clock::now() < end) {
        const auto before = Clock::now();
        http.Poll();
        slowest = std::max(slowest, Clock::now() - before);
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(http.IsDone(id));
    EXPECT_GT(http.Body(id).size(), 0u);  // bytes do arrive meanwhile
    // A blocking Poll would sit in it for the whole 50 s body; this loose bound only catches that.
    EXPECT_LT(slowest, std::chrono::seconds(1));
    EXPECT_GT(polls, 10);
    http.Release(id);  // stopping a running transfer is clean
    EXPECT_EQ(http.RequestCount(), 0u);
}

TEST_F(CurlHttpClientTest, RedirectsAreFollowedUpToFive) {
    // /hop/N redirects to /hop/N-1; /hop/0 is the document.
    for (int n = 1; n <= 6; ++n)
        server.Reply("/hop/" + std::to_string(n), 302, "", {"Location: /hop/" + std::to_string(n - 1)});
    server.Reply("/hop/0", 200, "arrived");

    const int five = http.Get(server.Url("/hop/5"), kLimits);
    ASSERT_TRUE(WaitDone(five));
    EXPECT_EQ(http.Error(five), "");
    EXPECT_EQ(http.BodyText(five), "arrived");

    const int six = http.Get(server.Url("/hop/6"), kLimits);
    ASSERT_TRUE(WaitDone(six));
    EXPECT_NE(http.Error(six).find("redirect"), std::string::npos) << http.Error(six);
    EXPECT_TRUE(http.Body(six).empty());
}

TEST_F(CurlHttpClientTest, OnlyHttpAndHttpsAreFetchedEvenAfterARedirect) {
    server.Reply("/to-file", 302, "", {"Location: file:///etc/passwd"});
    server.Reply("/to-ftp", 302, "", {"Location: ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x"});
    const std::string urls[] = {server.Url("/to-file"), server.Url("/to-ftp"), "file:///etc/passwd",
                                "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x", "not a url"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        const int id = http.Get(url, kLimits);
        ASSERT_TRUE(WaitDone(id));
        EXPECT_FALSE(http.Error(id).empty());
        EXPECT_TRUE(http.Body(id).empty());
    }
}

// A URL with a control character is refused before anything is sent: cut at a NUL or a line
// break, it would fetch another document than the one named.
TEST_F(CurlHttpClientTest, UrlsWithControlCharactersAreRefused) {
    server.Reply("/doc", 200, "the document");
    for (const std::string& tail : {std::string("\0.evil", 6), std::string("\r\nX-Injected: 1"), std::string("\x1b[2J"),
                                    std::string("\x7f"), std::string("\t")}) {
        const std::string url = server.Url("/doc") + tail;
        SCOPED_TRACE(url);
        const int id = http.Get(url, kLimits);
        EXPECT_TRUE(http.IsDone(id));
        EXPECT_NE(http.Error(id).find("control character"), std::string::npos) << http.Error(id);
        EXPECT_TRUE(http.Body(id).empty());
        http.Release(id);
    }
    // Nothing reached the server, not even a cut-off form of the URL.
    const int probe = http.Get(server.Url("/doc"), kLimits);
    ASSERT_TRUE(WaitDone(probe));
    EXPECT_EQ(server.RequestedPaths(), std::vector<std::string>{"/doc"});
}

// What a URL may not hold is percent-encoded before the request goes out, as a browser does; an
// escape already there is sent as it is, not encoded twice.
TEST_F(CurlHttpClientTest, UrlsArePercentEncodedOnceBeforeTheyAreSent) {
    struct Case {
        std::string given;
        std::string sent;
    } cases[] = {
        {"/promo images/icon 1.png", "/promo%20images/icon%201.png"},
        {"/already%20encoded%2Fslash.png", "/already%20encoded%2Fslash.png"},
        {"/caf\xC3\xA9.png", "/caf%C3%A9.png"},
        {"/100%.png", "/100%25.png"},
        {"/odd%zz%4", "/odd%25zz%254"},
        {"/q?name=a b&quote=\"<x>\"&set={1}`", "/q?name=a%20b&quote=%22%3Cx%3E%22&set=%7B1%7D%60"},
        {"/plain/path-_.~!$&'()*+,;=:@?k=v", "/plain/path-_.~!$&'()*+,;=:@?k=v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        server.Reply(c.sent.substr(0, c.sent.find('?')), 200, "found");
        const int id = http.Get(server.Url(c.given), kLimits);
        ASSERT_TRUE(WaitDone(id));
        EXPECT_EQ(http.Error(id), "");
        EXPECT_EQ(http.BodyText(id), "found");
        ASSERT_FALSE(server.RequestedPaths().empty());
        EXPECT_EQ(server.RequestedPaths().back(), c.sent);
        http.Release(id);
    }
}

TEST_F(CurlHttpClientTest, NothingListeningIsAnError) {
    // Take a free loopback port and close it again, so nothing answers there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";

    const int id = http.Get(url, kLimits);
    ASSERT_TRUE(WaitDone(id));
    EXPECT_NE(http.Error(id).find(url), std::string::npos) << http.Error(id);
    EXPECT_EQ(http.Status(id), 0);
}

TEST_F(CurlHttpClientTest, RequestsRunSideBySideAndDestructionStopsThem) {
    server.Reply("/a", 200, "A");
    server.Reply("/b", 200, "B");
    server.Handle("/stall", [](HttpConnection& c) {
        while (!c.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    auto client = std::make_unique<CurlHttpClient>();
    const int stall = client->Get(server.Url("/stall"), kLimits);
    const int a = client->Get(server.Url("/a"), kLimits);
    const int b = client->Get(server.Url("/b"), kLimits);
    EXPECT_NE(a, b);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!(client->IsDone(a) && client->IsDone(b)) && Clock::now() < end) {
        client->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client->BodyText(a), "A");
    EXPECT_EQ(client->BodyText(b), "B");
    EXPECT_FALSE(client->IsDone(stall));
    client.reset();  // a client with a request still running cleans up without waiting
}

}  // namespace
