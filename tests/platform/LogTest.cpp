// Outside text reaches the debug log escaped: one message is one line, and no control character
// reaches the terminal or a sink raw.
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Log;

TEST(Log, ControlCharactersAreEscapedInEveryLine) {
    using namespace std::string_literals;
    const struct Case {
        std::string message;
        std::string logged;
    } cases[] = {
        {"plain text, caf\u00e9 \u00e0 la carte", "plain text, caf\u00e9 \u00e0 la carte"},
        {"two\nlines\r\n", "two\\nlines\\r\\n"},
        {"tab\there", "tab\\there"},
        {"GET http://x/\x1b[2J\x1b]0;title\x07 failed", "GET http://x/\\x1b[2J\\x1b]0;title\\x07 failed"},
        {"cut\0here"s, "cut\\x00here"},
        {"del\x7f", "del\\x7f"},
        {"c1 \u009b31m csi", "c1 \\u009b31m csi"},
        {"backslash \\n stays", "backslash \\n stays"},
    };
    std::vector<std::string> lines;
    Log::Sink previous = Log::SetSink([&](platform::LogLevel, const std::string& m) { lines.push_back(m); });
    for (const Case& c : cases) Log::Warning(c.message);
    Log::SetSink(previous);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].logged) << cases[i].logged;

    // Standard error gets the same escaped line.
    testing::internal::CaptureStderr();
    Log::Error("body: <html>\n\x1b[31m");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] body: <html>\\n\\x1b[31m\n");
}

}  // namespace
