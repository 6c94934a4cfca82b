// Configuration files: keys of an override replace the shipped ones, and a broken or hostile file
// is refused with a message naming the file, line and column.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/services/Config.h"

namespace {

using platform::Config;

// Gives Config JSON text through Merge and files through Load, then checks values by dotted key or
// the wording of the error. A later merge wins key by key inside nested objects: group.x becomes
// "two" while group.y from the first text stays. Each broken text gets a fresh Config, so no case
// depends on another.
TEST(Config, OverrideKeysReplaceShippedOnesDeeply) {
    Config config;
    std::string err;
    ASSERT_TRUE(config.Merge(R"({"a": 1, "group": {"x": "one", "y": true}})", "shipped.json", &err)) << err;
    ASSERT_TRUE(config.Merge(R"({"group": {"x": "two"}, "b": 2.5})", "override.json", &err)) << err;
    EXPECT_EQ(config.GetNumber("a"), 1);
    EXPECT_EQ(config.GetString("group.x"), "two");
    EXPECT_TRUE(config.GetBool("group.y"));
    EXPECT_EQ(config.GetNumber("b"), 2.5);
    EXPECT_FALSE(config.Has("group.z"));
}

TEST(Config, AnUnknownKeyIsWarnedOfNamingTheNearestKnownOne) {
    const char* shipped = R"({"promotionServer": "http://a:8081", "rewardedGameId": "1",
                              "simulatedAds": {"videoSeconds": 5, "video": "finished"}})";
    struct Case {
        const char* override;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {R"({"promotionHost": "http://b:8081"})",
         {"my.json: unknown key 'promotionHost' (did you mean 'promotionServer'?); nothing reads it"}},
        {R"({"simulatedAds": {"vidoeSeconds": 2, "video": "skipped"}, "RewardedGameID": "2"})",
         {"my.json: unknown key 'RewardedGameID' (did you mean 'rewardedGameId'?); nothing reads it",
          "my.json: unknown key 'simulatedAds.vidoeSeconds' (did you mean 'simulatedAds.videoSeconds'?); nothing reads it"}},
        {R"({"promotionServer": "http://b:8081", "simulatedAds": {"videoSeconds": 2}})", {}},
    };
    for (const Case& c : cases) {
        Config config;
        std::string err;
        ASSERT_TRUE(config.Merge(shipped, "config.json", &err)) << err;
        std::vector<std::string> warnings;
        auto previous = platform::Log::SetSink([&](platform::LogLevel level, const std::string& line) {
            if (level == platform::LogLevel::Warning) warnings.push_back(line);
        });
        EXPECT_TRUE(config.Merge(c.override, "my.json", &err)) << err;
        platform::Log::SetSink(previous);
        EXPECT_EQ(warnings, c.warnings) << c.override;
    }
}

TEST(Config, BrokenFilesAreRefusedNamingFileLineAndColumn) {
    struct Case {
        std::string text;
        const char* mustSay;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", "my.json: not valid JSON: parse error at line 3, column 7"},
        {"{\"a\": \n" + std::string(200000, '[') + std::string(200000, ']') + "}",
         "my.json: not valid JSON: parse error at line 2, column 128: arrays and objects nested deeper than 128 levels"},
        {"[1, 2]", "my.json: not a JSON object of settings"},
    };
    for (const Case& c : cases) {
        Config config;
        std::string err;
        EXPECT_FALSE(config.Merge(c.text, "my.json", &err));
        EXPECT_NE(err.find(c.mustSay), std::string::npos) << err;
    }
}

TEST(Config, LoadNamesTheFileThatFailed) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rb_config_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string shipped = (dir / "config.json").string(), broken = (dir / "broken.json").string();
    std::ofstream(shipped) << R"({"a": 1})";
    std::ofstream(broken) << "{\"a\": }";
    Config config;
    std::string err;
    EXPECT_FALSE(config.Load(shipped, broken, &err));
    // Searching backwards from position 0 can match only at the start, so the message must open
    // with the full path of the override, not of the shipped file.
    EXPECT_EQ(err.rfind(broken + ": not valid JSON: parse error at line 1, column 7", 0), 0u) << err;
    EXPECT_FALSE(config.Load(shipped, (dir / "absent.json").string(), &err));
    EXPECT_NE(err.find("absent.json: cannot open"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

}  // namespace
