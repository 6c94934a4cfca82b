#include "ui/StoreLink.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessUrlOpener.h"
#include "platform/base/Log.h"
#include "platform/services/Services.h"
#include "platform/services/UrlOpener.h"
#include "support/DeferredUrlOpener.h"

namespace {

// Opens what the test allows, answering at once, and records every attempt.
struct ScriptedOpener : platform::UrlOpener {
    bool deepLinkOpens = true;
    bool webPageOpens = true;
    std::vector<std::string> tried;
    void Open(const std::string& url, Done done) override {
        tried.push_back(url);
        // rfind with position 0 matches only at the start, so this is a prefix test; anything but
        // a market: link counts as the web page.
        bool ok = url.rfind("market:", 0) == 0 ? deepLinkOpens : webPageOpens;
        done(ok, ok ? "" : "cannot open " + url);
    }
};

// What rb::ui::OpenStorePage reported for packageName; nothing while it has not reported yet.
std::optional<bool> Outcome(const std::string& packageName) {
    std::optional<bool> opened;
    // The callback writes to a local by reference, so this suits only openers that answer before
    // OpenStorePage returns; a later answer would write to a dead variable.
    rb::ui::OpenStorePage(packageName, [&opened](bool ok) { opened = ok; });
    return opened;
}

struct LogCapture {
    std::vector<std::string> errors;
    platform::Log::Sink previous;
    LogCapture() {
        previous = platform::Log::SetSink([this](platform::LogLevel level, const std::string& msg) {
            if (level == platform::LogLevel::Error) errors.push_back(msg);
        });
    }
    // The installed sink captures this, so it must be replaced before the object is gone.
    ~LogCapture() { platform::Log::SetSink(previous); }
};

struct StoreLink : ::testing::Test {
    ScriptedOpener opener;
    LogCapture log;
    StoreLink() { platform::Services::urls = &opener; }
    // Runs before the opener member is destroyed, so the global does not outlive what it points
    // at.
    ~StoreLink() override { platform::Services::urls = nullptr; }
};

TEST_F(StoreLink, DeepLinkFirstAndNothingElseWhenItOpens) {
    EXPECT_EQ(true, Outcome(rb::ui::GAME_STORE_ID));
    EXPECT_EQ(opener.tried, std::vector<std::string>{"market://details?id=com.motorlane.roadbrawl"});
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(StoreLink, WebPageWhenTheDeepLinkFailsAndALogLineWhenBothFail) {
    opener.deepLinkOpens = false;
    EXPECT_EQ(true, Outcome("com.example.game"));
    ASSERT_EQ(opener.tried.size(), 2u);
    EXPECT_EQ(opener.tried[1], "https://play.google.com/store/apps/details?id=com.example.game");
    EXPECT_TRUE(log.errors.empty());

    opener.tried.clear();
    opener.webPageOpens = false;
    EXPECT_EQ(false, Outcome("com.example.game"));
    EXPECT_EQ(opener.tried.size(), 2u);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("com.example.game"), std::string::npos);
}

TEST_F(StoreLink, NamesThatAreNotPackageNamesAreNeverOpened) {
    for (const char* bad : {"", "com.example game", "com.example&id=evil", "x/../y", "com.example\n"}) {
        // Emptied for each name, so the count below means exactly one error line per refused name.
        log.errors.clear();
        EXPECT_EQ(false, Outcome(bad)) << bad;
        EXPECT_EQ(log.errors.size(), 1u) << bad;
    }
    EXPECT_TRUE(opener.tried.empty());
}

TEST(StoreLinkHeadless, HeadlessOpenerFallsBackToTheWebPage) {
    platform::HeadlessUrlOpener urls;
    platform::Services::urls = &urls;
    EXPECT_EQ(true, Outcome(rb::ui::GAME_STORE_ID));
    // Cleared before the ASSERT below, which may leave the test early and take the local urls with
    // it.
    platform::Services::urls = nullptr;
    ASSERT_EQ(urls.entries().size(), 2u);
    EXPECT_FALSE(urls.entries()[0].opened);
    EXPECT_TRUE(urls.entries()[1].opened);
}

TEST(StoreLinkNoService, NoOpenerIsLoggedNotACrash) {
    LogCapture log;
    platform::Services::urls = nullptr;
    EXPECT_EQ(false, Outcome(rb::ui::GAME_STORE_ID));
    EXPECT_EQ(log.errors.size(), 1u);
}

// The desktop answers from a later frame: the web page is asked for only once the deep link has
// failed, and a deep link that opens late still ends the rule.
TEST(StoreLinkDeferred, TheWebPageWaitsForTheDeepLinksAnswer) {
    rb::test::DeferredUrlOpener urls;
    platform::Services::urls = &urls;
    LogCapture log;
    std::optional<bool> opened;
    rb::ui::OpenStorePage("com.example.game", [&opened](bool ok) { opened = ok; });
    ASSERT_EQ(urls.asked.size(), 1u);
    EXPECT_EQ(urls.asked[0].url, "market://details?id=com.example.game");
    EXPECT_FALSE(opened);
    urls.Answer(0, false);
    ASSERT_EQ(urls.asked.size(), 2u);
    EXPECT_EQ(urls.asked[1].url, "https://play.google.com/store/apps/details?id=com.example.game");
    EXPECT_FALSE(opened);
    urls.Answer(1, true);
    EXPECT_EQ(opened, true);

    // Second run with a fresh record: index 0 is again the market link, and its success must not
    // lead to a second request.
    urls.asked.clear();
    opened.reset();
    rb::ui::OpenStorePage("com.example.game", [&opened](bool ok) { opened = ok; });
    urls.Answer(0, true);
    EXPECT_EQ(urls.asked.size(), 1u);
    EXPECT_EQ(opened, true);
    EXPECT_TRUE(log.errors.empty());
    platform::Services::urls = nullptr;
}

}  // namespace
