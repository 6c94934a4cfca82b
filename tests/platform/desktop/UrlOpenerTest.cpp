// The desktop URL opener asks for a scheme handler without a shell, fails when there is none,
// and never makes the frame loop wait for the answer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/backend/sdl/DesktopUrlOpener.h"

using platform::DesktopUrlOpener;

namespace {

// The one answer an Open gets.
struct Answer {
    bool called = false;
    bool opened = false;
    std::string error;
    platform::UrlOpener::Done Callback() {
        return [this](bool o, const std::string& e) {
            EXPECT_FALSE(called) << "answered twice";
            called = true;
            opened = o;
            error = e;
        };
    }
};

// Polls like the frame loop (a frame every 10 ms) until the answer came or ten seconds passed.
bool PollUntilAnswered(DesktopUrlOpener& urls, const Answer& a) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!a.called && std::chrono::steady_clock::now() < end) {
        urls.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return a.called;
}

}  // namespace

TEST(DesktopUrlOpener, SchemeOf) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.com/x", "https"}, {"market://details?id=com.x", "market"}, {"HTTP://A", "http"},
        {"x-store+v1.2:abc", "x-store+v1.2"}, {"no scheme here", ""},          {"://nothing", ""},
        {"1http://x", ""},                   {"ht tp://x", ""},                {"a;b:c", ""},
    };
    for (auto& [url, scheme] : cases) EXPECT_EQ(DesktopUrlOpener::SchemeOf(url), scheme) << url;
}

TEST(DesktopUrlOpener, FailsWhenNoApplicationTakesTheScheme) {
    // A stand-in for xdg-mime that records its arguments one per line and knows no handler.
    std::string dir = ::testing::TempDir() + "urlopener_" + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0755);
    std::string script = dir + "/fake-xdg-mime", log = dir + "/args";
    // The folder is named by the process id, which a later run may have again: start clean.
    std::remove(log.c_str());
    std::remove((dir + "/pwned").c_str());
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << log << "'; done\nexit 4\n";
    }
    ::chmod(script.c_str(), 0755);

    DesktopUrlOpener urls(script);
    // Shell syntax in the URL reaches nobody: only the scheme is asked about, as one argument.
    // The failed deep link asks for the web page from its callback, as the store link rule does.
    Answer market, web;
    urls.Open("market://details?id=com.x;touch " + dir + "/pwned", [&](bool opened, const std::string& error) {
        market.Callback()(opened, error);
        urls.Open("https://example.com/page", web.Callback());
    });
    ASSERT_TRUE(PollUntilAnswered(urls, market));
    EXPECT_FALSE(market.opened);
    EXPECT_NE(market.error.find("no application"), std::string::npos) << market.error;
    EXPECT_NE(market.error.find("market:"), std::string::npos) << market.error;
    ASSERT_TRUE(PollUntilAnswered(urls, web));
    EXPECT_FALSE(web.opened);
    EXPECT_NE(web.error.find("'https:'"), std::string::npos) << web.error;
    std::ifstream in(log);
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), "query\ndefault\nx-scheme-handler/market\nquery\ndefault\nx-scheme-handler/https\n");
    struct stat st {};
    EXPECT_NE(::stat((dir + "/pwned").c_str(), &st), 0);

    // Refused at once, without asking the desktop.
    const struct {
        DesktopUrlOpener* opener;
        const char* url;
        const char* mentions;
    } atOnce[] = {
        {&urls, "not a url", "scheme"},
        {&urls, "https://example.com/\nx", "control characters"},
        {nullptr, "https://example.com", "not installed"},
    };
    DesktopUrlOpener missing(dir + "/no-such-program");
    for (const auto& c : atOnce) {
        SCOPED_TRACE(c.url);
        Answer a;
        (c.opener ? *c.opener : missing).Open(c.url, a.Callback());
        ASSERT_TRUE(a.called);
        EXPECT_FALSE(a.opened);
        EXPECT_NE(a.error.find(c.mentions), std::string::npos) << a.error;
    }
    EXPECT_EQ(urls.PendingCount(), 0u);
}

// A query that hangs holds nothing up: asking and each frame's look return at once, and the
// answer, a failure, comes after the two-second limit.
TEST(DesktopUrlOpener, AQueryThatHangsIsGivenUpWithoutHoldingUpFrames) {
    std::string script = ::testing::TempDir() + "hanging-xdg-mime-" + std::to_string(::getpid());
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nexec sleep 30\n";
    }
    ::chmod(script.c_str(), 0755);
    DesktopUrlOpener urls(script);
    Answer a;
    const auto start = std::chrono::steady_clock::now();
    urls.Open("https://example.com", a.Callback());
    urls.Poll();
    EXPECT_FALSE(a.called);
    EXPECT_EQ(urls.PendingCount(), 1u);
    ASSERT_TRUE(PollUntilAnswered(urls, a));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(a.opened);
    EXPECT_NE(a.error.find("did not answer"), std::string::npos) << a.error;
    EXPECT_EQ(urls.PendingCount(), 0u);

    // An opener that goes away with a query still running stops it and never answers.
    Answer never;
    {
        DesktopUrlOpener leaving(script);
        leaving.Open("https://example.com", never.Callback());
    }
    EXPECT_FALSE(never.called);
    std::remove(script.c_str());
}
