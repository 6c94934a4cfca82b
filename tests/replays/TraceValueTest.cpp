// How replays read and compare trace values: a wrong pick or a loose comparison would let a
// replay pass on a changed run.
#include <gtest/gtest.h>

#include "support/DriverRun.h"

namespace {

using rb::test::JsonEqual;
using rb::test::JsonText;
using rb::test::TraceValue;

// For valid JSON only: the result is dereferenced without a test and no error text is asked for.
platform::Json Parse(const std::string& text) { return *platform::Json::Parse(text, nullptr); }

TEST(TraceValue, PicksMembersElementsNodesAndSounds) {
    // Two nodes share the name scoreText and two sounds share the node player, so only the full
    // path or the index can tell them apart.
    const platform::Json snap = Parse(R"({"params":{"score":120,"isGameOver":false},
        "nodes":[{"name":"scoreText","path":"hud/scoreText","text":"000120"},
                 {"name":"scoreText","path":"pauseLayer/scoreObj/scoreText","text":"000000"}],
        "sounds":[{"node":"player","index":0,"playing":true},{"node":"player","index":1,"playing":false}]})");
    struct Case { const char* path; const char* text; };
    // Strings are expected with their quotes, which keeps a real string apart from the bare word
    // missing. Elements count from zero, so nodes[1] is the second node, and nodes[9] is past the
    // end. An unclosed bracket also gives missing.
    const Case cases[] = {
        {"params.score", "120"},
        {"params.isGameOver", "false"},
        {"nodes[pauseLayer/scoreObj/scoreText].text", "\"000000\""},
        {"nodes[hud/scoreText].text", "\"000120\""},
        {"nodes[1].path", "\"pauseLayer/scoreObj/scoreText\""},
        {"sounds[player/1].playing", "false"},
        {"nodes[scoreText].text", "missing"},   // a bare name is not a path
        {"params.speed", "missing"},
        {"nodes[9]", "missing"},
        {"nodes[hud/scoreText", "missing"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonText(TraceValue(snap, c.path)), c.text) << c.path;
}

TEST(TraceValue, EqualityAllowsPrintingNoiseAndNothingMore) {
    struct Case { const char* a; const char* b; bool equal; };
    // Near zero the allowance is absolute: 0.00001 passes and 0.001 does not. Two whole numbers
    // must match exactly, but 100000000 against 100000000.5 passes because one side has a
    // fraction.
    const Case cases[] = {
        {"1.25", "1.25000001", true},
        {"1.25", "1.2503", false},
        {"0", "0.00001", true},
        {"0", "0.001", false},
        {"1", "true", false},
        {"\"5\"", "5", false},
        {"null", "\"\"", false},
        {"[1,2]", "[1,2,3]", false},
        {"{\"a\":1,\"b\":[true]}", "{\"a\":1.0,\"b\":[true]}", true},
        {"{\"a\":1}", "{\"b\":1}", false},
        {"99999995", "99999985", false},   // a rich store's coins: whole numbers are exact
        {"100000000", "100000001", false},
        {"1e+08", "100000000", true},
        {"100000000", "100000000.5", true},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonEqual(Parse(c.a), Parse(c.b)), c.equal) << c.a << " vs " << c.b;
    // A default-made value is not JSON null, so an expected null cannot be met by it.
    EXPECT_FALSE(JsonEqual(platform::Json(), Parse("null")));
}

TEST(TraceValue, TextReadsBackToTheSameValue) {
    // Refresh writes JsonText output that a later Check parses and compares, so the text must
    // survive the round trip, escapes and nesting included.
    for (const char* text : {"0.1", "-3.75", "1e+30", "\"a \\\"b\\\"\\n\"", "[null,true,{\"k\":\"v\"}]"}) {
        const platform::Json v = Parse(text);
        EXPECT_TRUE(JsonEqual(Parse(JsonText(v)), v)) << text;
    }
    // JsonEqual would forgive small noise, so the exact text is tested too: 0.1 without extra
    // digits, and large whole numbers without an exponent.
    EXPECT_EQ(JsonText(Parse("0.1")), "0.1");
    EXPECT_EQ(JsonText(Parse("100000000")), "100000000");
    EXPECT_EQ(JsonText(Parse("-40960")), "-40960");
}

}  // namespace
