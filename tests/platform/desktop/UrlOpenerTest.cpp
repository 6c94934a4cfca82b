// The desktop URL opener asks for a scheme handler without a shell and fails when there is none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backend/sdl/DesktopUrlOpener.h"

using platform::DesktopUrlOpener;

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
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << log << "'; done\nexit 4\n";
    }
    ::chmod(script.c_str(), 0755);

    DesktopUrlOpener urls(script);
    std::string error;
    // Shell syntax in the URL reaches nobody: only the scheme is asked about, as one argument.
    EXPECT_FALSE(urls.Open("market://details?id=com.x;touch " + dir + "/pwned", &error));
    EXPECT_NE(error.find("no application"), std::string::npos) << error;
    EXPECT_NE(error.find("market:"), std::string::npos) << error;
    std::ifstream in(log);
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), "query\ndefault\nx-scheme-handler/market\n");
    struct stat st {};
    EXPECT_NE(::stat((dir + "/pwned").c_str(), &st), 0);

    EXPECT_FALSE(urls.Open("not a url", &error));
    EXPECT_NE(error.find("scheme"), std::string::npos) << error;
    EXPECT_FALSE(urls.Open("https://example.com/\nx", &error));

    DesktopUrlOpener missing(dir + "/no-such-program");
    EXPECT_FALSE(missing.Open("https://example.com", &error));
    EXPECT_NE(error.find("not installed"), std::string::npos) << error;
}

TEST(DesktopUrlOpener, AQueryThatHangsIsGivenUp) {
    std::string script = ::testing::TempDir() + "hanging-xdg-mime-" + std::to_string(::getpid());
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nexec sleep 30\n";
    }
    ::chmod(script.c_str(), 0755);
    DesktopUrlOpener urls(script);
    std::string error;
    EXPECT_FALSE(urls.Open("https://example.com", &error));
    EXPECT_NE(error.find("did not answer"), std::string::npos) << error;
    std::remove(script.c_str());
}
