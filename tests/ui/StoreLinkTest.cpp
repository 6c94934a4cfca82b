#include "ui/StoreLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessUrlOpener.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/services/UrlOpener.h"

namespace {

// Opens what the test allows and records every attempt.
struct ScriptedOpener : platform::UrlOpener {
    bool deepLinkOpens = true;
    bool webPageOpens = true;
    std::vector<std::string> tried;
    bool Open(const std::string& url, std::string* error) override {
        tried.push_back(url);
        bool ok = url.rfind("market:", 0) == 0 ? deepLinkOpens : webPageOpens;
        if (!ok && error) *error = "cannot open " + url;
        return ok;
    }
};

struct LogCapture {
    std::vector<std::string> errors;
    platform::Log::Sink previous;
    LogCapture() {
        previous = platform::Log::SetSink([this](platform::LogLevel level, const std::string& msg) {
            if (level == platform::LogLevel::Error) errors.push_back(msg);
        });
    }
    ~LogCapture() { platform::Log::SetSink(previous); }
};

struct StoreLink : ::testing::Test {
    ScriptedOpener opener;
    LogCapture log;
    StoreLink() { platform::Services::urls = &opener; }
    ~StoreLink() override { platform::Services::urls = nullptr; }
};

TEST_F(StoreLink, DeepLinkFirstAndNothingElseWhenItOpens) {
    EXPECT_TRUE(rb::ui::OpenStorePage(rb::ui::GAME_STORE_ID));
    EXPECT_EQ(opener.tried, std::vector<std::string>{"market://details?id=com.motorlane.roadbrawl"});
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(StoreLink, WebPageWhenTheDeepLinkFailsAndALogLineWhenBothFail) {
    opener.deepLinkOpens = false;
    EXPECT_TRUE(rb::ui::OpenStorePage("com.example.game"));
    ASSERT_EQ(opener.tried.size(), 2u);
    EXPECT_EQ(opener.tried[1], "https://play.google.com/store/apps/details?id=com.example.game");
    EXPECT_TRUE(log.errors.empty());

    opener.tried.clear();
    opener.webPageOpens = false;
    EXPECT_FALSE(rb::ui::OpenStorePage("com.example.game"));
    EXPECT_EQ(opener.tried.size(), 2u);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("com.example.game"), std::string::npos);
}

TEST_F(StoreLink, NamesThatAreNotPackageNamesAreNeverOpened) {
    for (const char* bad : {"", "com.example game", "com.example&id=evil", "x/../y", "com.example\n"}) {
        log.errors.clear();
        EXPECT_FALSE(rb::ui::OpenStorePage(bad)) << bad;
        EXPECT_EQ(log.errors.size(), 1u) << bad;
    }
    EXPECT_TRUE(opener.tried.empty());
}

TEST(StoreLinkHeadless, HeadlessOpenerFallsBackToTheWebPage) {
    platform::HeadlessUrlOpener urls;
    platform::Services::urls = &urls;
    EXPECT_TRUE(rb::ui::OpenStorePage(rb::ui::GAME_STORE_ID));
    platform::Services::urls = nullptr;
    ASSERT_EQ(urls.entries().size(), 2u);
    EXPECT_FALSE(urls.entries()[0].opened);
    EXPECT_TRUE(urls.entries()[1].opened);
}

TEST(StoreLinkNoService, NoOpenerIsLoggedNotACrash) {
    LogCapture log;
    platform::Services::urls = nullptr;
    EXPECT_FALSE(rb::ui::OpenStorePage(rb::ui::GAME_STORE_ID));
    EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
