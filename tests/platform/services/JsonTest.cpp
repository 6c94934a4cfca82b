/*
 * Checks how JSON text is parsed and read through Json values. A lookup that finds nothing gives a
 * missing value instead of failing, so lookups can be chained and checked once at the end, and
 * each reader has a fallback for values of another type. ParseOk supplies the documents for the
 * reading tests. The tests for broken or too deeply nested text call Parse and Check directly,
 * because there the result and its message are what counts.
 */
#include "platform/services/Json.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using platform::Json;

// On failure the test is marked failed but goes on with a default Json, so later checks in it may
// fail as well.
Json ParseOk(std::string_view text) {
    std::string error;
    std::optional<Json> doc = Json::Parse(text, &error);
    EXPECT_TRUE(doc.has_value()) << error;
    return doc.value_or(Json());
}

// Holds a member for each kind of value. Two numbers are too large for an int in different ways:
// 1e12 is written as a floating value, while 18446744073709551615 is 2^64 - 1, the largest
// unsigned 64-bit integer.
const char* kDoc = R"({
  "int": 42, "neg": -7, "float": 3.9, "negFloat": -3.9, "big": 1e12, "bigNeg": -1e12,
  "huge": 18446744073709551615, "text": "hi", "numText": "25", "empty": "", "null": null,
  "yes": true, "arr": [1, "a", null], "obj": {"k": 1}
})";

struct MemberCase {
    const char* key;
    int asInt;
    const char* asText;
    bool missing;
    bool missingOrNull;
    const char* type;
};

// Every reader has a defined answer for every kind of value, including missing members.
TEST(Json, MemberReadersTable) {
    const Json doc = ParseOk(kDoc);
    // AsInt cuts toward zero, so 3.9 gives 3 and -3.9 gives -3, and it stops at the ends of int,
    // so 1e12 gives INT_MAX. Text is not converted: "25" reads as 0.
    const MemberCase cases[] = {
        {"int", 42, "", false, false, "number"},
        {"neg", -7, "", false, false, "number"},
        {"float", 3, "", false, false, "number"},
        {"negFloat", -3, "", false, false, "number"},
        {"big", INT_MAX, "", false, false, "number"},
        {"bigNeg", INT_MIN, "", false, false, "number"},
        {"huge", INT_MAX, "", false, false, "number"},
        {"text", 0, "hi", false, false, "string"},
        {"numText", 0, "25", false, false, "string"},
        {"empty", 0, "", false, false, "string"},
        {"null", 0, "", false, true, "null"},
        {"yes", 0, "", false, false, "bool"},
        {"arr", 0, "", false, false, "array"},
        {"obj", 0, "", false, false, "object"},
        {"absent", 0, "", true, true, "missing"},
        {"INT", 0, "", true, true, "missing"},  // keys are case-sensitive
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.key);
        const Json m = doc.Member(c.key);
        EXPECT_EQ(m.AsInt(), c.asInt);
        EXPECT_EQ(m.AsText(), c.asText);
        EXPECT_EQ(m.IsMissing(), c.missing);
        EXPECT_EQ(m.IsMissingOrNull(), c.missingOrNull);
        // A member that holds null still counts as present; Has is false only where the key is not
        // there.
        EXPECT_EQ(doc.Has(c.key), !c.missing);
        EXPECT_STREQ(m.TypeName(), c.type);
    }
    EXPECT_DOUBLE_EQ(doc.Member("float").AsDouble(), 3.9);
    EXPECT_DOUBLE_EQ(doc.Member("text").AsDouble(-1.0), -1.0);
    EXPECT_TRUE(doc.Member("yes").AsBool());
    EXPECT_TRUE(doc.Member("int").AsBool(true));  // a number is not a bool: fallback
    EXPECT_EQ(doc.Member("absent").AsInt(5), 5);
}

TEST(Json, LookupsThroughMissingAndNonObjectsStayMissing) {
    const Json doc = ParseOk(kDoc);
    EXPECT_TRUE(doc.Member("absent").Member("x").Member("y").IsMissing());
    EXPECT_TRUE(doc.Member("text").Member("x").IsMissing());
    // A key is not an index: the text "0" does not reach the first element of an array.
    EXPECT_TRUE(doc.Member("arr").Member("0").IsMissing());
    EXPECT_TRUE(doc.Member("null").Member("x").IsMissing());
    EXPECT_EQ(doc.Member("obj").Member("k").AsInt(), 1);
}

TEST(Json, ArraysAndObjectKeysInTextOrder) {
    const Json doc = ParseOk(R"({"b": 1, "a": [10, "x", null], "c": {}})");
    // The keys are deliberately out of alphabetical order, so a store that sorts them would return
    // a, b, c and fail.
    EXPECT_EQ(doc.Keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(doc.Size(), 3u);
    const Json arr = doc.Member("a");
    ASSERT_EQ(arr.Size(), 3u);
    EXPECT_EQ(arr.Element(0).AsInt(), 10);
    EXPECT_EQ(arr.Element(1).AsText(), "x");
    EXPECT_TRUE(arr.Element(2).IsNull());
    EXPECT_TRUE(arr.Element(3).IsMissing());
    EXPECT_TRUE(doc.Member("b").Element(0).IsMissing());
    // A plain number has size 0 and no keys, so loops over the wrong kind of value simply do
    // nothing.
    EXPECT_EQ(doc.Member("b").Size(), 0u);
    EXPECT_TRUE(doc.Member("b").Keys().empty());
}

TEST(Json, ViewsKeepTheTreeAlive) {
    Json member;
    {
        // The document is destroyed at the end of this block, which leaves `member` as the only
        // holder of the tree.
        const Json doc = ParseOk(R"({"obj": {"name": "kept"}})");
        member = doc.Member("obj").Member("name");
    }
    EXPECT_EQ(member.AsText(), "kept");
}

TEST(Json, AnyJsonValueParsesAsRoot) {
    EXPECT_TRUE(ParseOk("[1, 2]").IsArray());
    EXPECT_EQ(ParseOk(" 7 ").AsInt(), 7);
    EXPECT_EQ(ParseOk("\"s\"").AsText(), "s");
    EXPECT_TRUE(ParseOk("null").IsNull());
    // A null written in the text is a value, unlike a lookup that found nothing.
    EXPECT_FALSE(ParseOk("null").IsMissing());
}

// Broken text never throws; it reports failure with a message that says where.
TEST(Json, BrokenTextFailsWithAMessage) {
    // Besides syntax errors, the list has bytes that are not valid UTF-8 and a number too large
    // for a double.
    const char* cases[] = {"", "   ", "{", R"({"a":})", "[1,]", "nul", R"({"a":1} trailing)", "{'a':1}",
                           "\"\xff\xfe\"", R"({"a":1,})", "1e999"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(Json::Parse(text, &error).has_value());
        EXPECT_FALSE(error.empty());
        // nlohmann/json starts its own messages with this tag, which must not reach the reader.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Json::Parse("{\n  \"a\": 1,\n  \"b\": ]\n}", &error).has_value());
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_FALSE(Json::Parse("{", nullptr).has_value());  // no error sink needed
}

// Nesting past the limit is refused before a tree is built (a deep enough tree overflows the stack
// when it is copied or walked), with the line and column of the first bracket too deep; brackets in
// strings do not count. Check gives the same answers as Parse without keeping a tree.
TEST(Json, NestingDeeperThanTheLimitIsRefusedWithLineAndColumn) {
    // An empty `close` gives text whose brackets are left open.
    const auto nest = [](int depth, const char* open, const char* close) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    struct Case {
        std::string text;
        bool ok;
        const char* where;
    };
    // The limit is 128, so in a plain row of brackets the one at column 129 is too deep. Inside an
    // object the brace already takes one level, which moves that to column 128. Each {"k": is 5
    // characters long, so the inserted 1 lands right after the last of them. The final case has an
    // escaped quote, which must not end the string early.
    const Case cases[] = {
        {nest(Json::kMaxDepth, "[", "]"), true, ""},
        {nest(Json::kMaxDepth, "{\"k\":", "}").replace(Json::kMaxDepth * 5, 0, "1"), true, ""},
        {nest(Json::kMaxDepth + 1, "[", "]"), false, "line 1, column 129"},
        {"{\n  \"a\":\n" + nest(Json::kMaxDepth + 1, "[", "]") + "}", false, "line 3, column 128"},
        {nest(200000, "[", "]"), false, "line 1, column 129"},
        {nest(200000, "[", ""), false, "line 1, column 129"},
        {"[\"" + std::string(300, '[') + "\\\"[\"]", true, ""},
    };
    for (const Case& c : cases) {
        // Some texts run to 400000 characters, so the trace shows just the start.
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string parseError, checkError;
        EXPECT_EQ(Json::Parse(c.text, &parseError).has_value(), c.ok) << parseError;
        EXPECT_EQ(Json::Check(c.text, &checkError), c.ok) << checkError;
        // Accepted texts are compared too: both messages must match there as well.
        EXPECT_EQ(parseError, checkError);
        if (!c.ok) {
            EXPECT_NE(parseError.find(c.where), std::string::npos) << parseError;
        }
    }
    std::string error;
    EXPECT_FALSE(Json::Check("{\n  \"a\": 1,\n  \"b\": ]\n}", &error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

}  // namespace
