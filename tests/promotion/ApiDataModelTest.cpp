/*
 * Checks how a JSON reply body becomes an ApiDataModel, and what the model holds when there is no
 * usable reply. Bodies expected to parse go through ReadOk, and the tests then compare the
 * resulting fields, the nested app slots included. Bodies that must be refused call CreateFromJSON
 * directly, because there the missing result and the error text are what is checked. The remaining
 * tests cover the two ready-made states and the trimming helper on its own.
 */
#include "promotion/ApiDataModel.h"

#include <gtest/gtest.h>

namespace {

using rb::ApiDataModel;
using rb::PromotionAppModel;
using rb::PromotionAppsModel;
using Text = std::optional<std::string>;

// A failed parse is recorded as a non-fatal failure with the parser's message, and Initial()
// stands in for the document, so the calling test runs on without dereferencing an empty optional.
ApiDataModel ReadOk(const std::string& body) {
    std::string error;
    std::optional<ApiDataModel> doc = ApiDataModel::CreateFromJSON(body, &error);
    EXPECT_TRUE(doc.has_value()) << error;
    return doc.value_or(ApiDataModel::Initial());
}

TEST(ApiDataModel, GoodDocumentWithEverySlot) {
    const ApiDataModel doc = ReadOk(R"({
      "redirectCode": 1, "currentVersionCode": 25, "redirectUrl": " https://example.com/up ",
      "redirectDesc": "\tNew version!\n", "promotionEnabled": 1, "somethingElse": [1, 2],
      "promotionApps": {
        "interstitial": {"packageName": "com.a.inter", "imgUrl": "http://img/i.png", "appName": "Inter", "adType": "interstitial"},
        "icon1": {"packageName": "  com.a.one  ", "imgUrl": "\n http://img/1.png \u00a0", "appName": "One", "adType": "icon"},
        "icon2": {"packageName": "com.a.two", "imgUrl": "http://img/2.png"},
        "icon3": {"packageName": "com.a.three", "imgUrl": "http://img/3.png", "appName": null, "adType": ""}
      }})");
    EXPECT_EQ(doc.redirectCode, 1);
    EXPECT_EQ(doc.currentVersionCode, 25);
    EXPECT_EQ(doc.redirectUrl, Text("https://example.com/up"));
    EXPECT_EQ(doc.redirectDesc, Text("New version!"));
    EXPECT_EQ(doc.promotionEnabled, 1);
    ASSERT_TRUE(doc.promotionApps.has_value());
    const PromotionAppsModel& apps = *doc.promotionApps;
    // Tests only that each slot is present. It has to be an ASSERT, since the lines below
    // dereference all four.
    ASSERT_TRUE(apps.interstitial && apps.icon1 && apps.icon2 && apps.icon3);
    EXPECT_EQ(apps.interstitial->packageName, Text("com.a.inter"));
    EXPECT_EQ(apps.interstitial->imgUrl, Text("http://img/i.png"));
    EXPECT_EQ(apps.interstitial->appName, Text("Inter"));
    EXPECT_EQ(apps.interstitial->adType, Text("interstitial"));
    // Trimmed, including a no-break space.
    EXPECT_EQ(apps.icon1->packageName, Text("com.a.one"));
    EXPECT_EQ(apps.icon1->imgUrl, Text("http://img/1.png"));
    // App members: missing and null are absent, empty text stays empty text.
    EXPECT_EQ(apps.icon2->appName, std::nullopt);
    EXPECT_EQ(apps.icon2->adType, std::nullopt);
    EXPECT_EQ(apps.icon3->appName, std::nullopt);
    EXPECT_EQ(apps.icon3->adType, Text(""));
}

// The top level and the app objects differ on a missing member: empty text versus absent.
TEST(ApiDataModel, MissingAndNullMembers) {
    const ApiDataModel empty = ReadOk("{}");
    EXPECT_EQ(empty.redirectCode, 0);
    EXPECT_EQ(empty.currentVersionCode, 0);
    // Comparing with Text("") is strict: an absent optional is not equal to one that holds an
    // empty string.
    EXPECT_EQ(empty.redirectUrl, Text(""));
    EXPECT_EQ(empty.redirectDesc, Text(""));
    EXPECT_EQ(empty.promotionEnabled, 0);
    EXPECT_FALSE(empty.promotionApps.has_value());

    // A member of the wrong type reads like a missing one, so the string "1" gives 0 and is not
    // converted to 1.
    const ApiDataModel nulls = ReadOk(R"({"redirectCode": null, "redirectUrl": null, "redirectDesc": 7,
                                          "promotionEnabled": "1", "promotionApps": null})");
    EXPECT_EQ(nulls.redirectCode, 0);
    EXPECT_EQ(nulls.redirectUrl, Text(""));
    EXPECT_EQ(nulls.redirectDesc, Text(""));  // not a string: empty text
    EXPECT_EQ(nulls.promotionEnabled, 0);     // not a number: 0
    EXPECT_FALSE(nulls.promotionApps.has_value());

    // A null slot is absent, just like the unlisted icon1, while an empty object gives a slot that
    // is present with absent members.
    const ApiDataModel slots = ReadOk(R"({"promotionApps": {"interstitial": null, "icon2": {}, "icon3": {"packageName": null}}})");
    ASSERT_TRUE(slots.promotionApps.has_value());
    EXPECT_FALSE(slots.promotionApps->interstitial.has_value());
    EXPECT_FALSE(slots.promotionApps->icon1.has_value());
    ASSERT_TRUE(slots.promotionApps->icon2.has_value());
    EXPECT_EQ(slots.promotionApps->icon2->packageName, std::nullopt);
    EXPECT_EQ(slots.promotionApps->icon2->imgUrl, std::nullopt);
    ASSERT_TRUE(slots.promotionApps->icon3.has_value());
    EXPECT_EQ(slots.promotionApps->icon3->packageName, std::nullopt);
}

TEST(ApiDataModel, NumbersReadAsThirtyTwoBitIntegers) {
    // Fractions are cut, not rounded, so 24.9 gives 24; 1e20 is too large for 32 bits and stops at
    // the maximum.
    const ApiDataModel doc = ReadOk(R"({"redirectCode": -3, "currentVersionCode": 24.9, "promotionEnabled": 1e20})");
    EXPECT_EQ(doc.redirectCode, -3);
    EXPECT_EQ(doc.currentVersionCode, 24);
    EXPECT_EQ(doc.promotionEnabled, 2147483647);
}

// A body that is not a JSON object is reported, so the caller can keep its current document.
TEST(ApiDataModel, BodyThatIsNotAnObjectFails) {
    // The first four are valid JSON of another kind; the rest are markup, an object cut off before
    // its brace, and a blank body.
    const char* cases[] = {"[]", "\"text\"", "42", "null", "<html>oops</html>", "{\"redirectCode\": 1", " "};
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        // Declared inside the loop so that a message left by one body cannot satisfy the check for
        // the next.
        std::string error;
        EXPECT_FALSE(ApiDataModel::CreateFromJSON(body, &error).has_value());
        EXPECT_NE(error.find("app-data body"), std::string::npos) << error;
    }
}

// The two states stay distinguishable from each other and from a parsed "{}": Initial has code 0
// and absent texts, Fallback has -1 and empty texts, and "{}" has 0 and empty texts.
TEST(ApiDataModel, InitialAndFallbackStates) {
    const ApiDataModel initial = ApiDataModel::Initial();
    EXPECT_EQ(initial.redirectCode, 0);
    EXPECT_EQ(initial.currentVersionCode, 0);
    EXPECT_EQ(initial.redirectUrl, std::nullopt);
    EXPECT_EQ(initial.redirectDesc, std::nullopt);
    EXPECT_EQ(initial.promotionEnabled, 0);
    EXPECT_FALSE(initial.promotionApps.has_value());

    const ApiDataModel fallback = ApiDataModel::Fallback();
    EXPECT_EQ(fallback.redirectCode, -1);
    EXPECT_EQ(fallback.currentVersionCode, 0);
    EXPECT_EQ(fallback.redirectUrl, Text(""));
    EXPECT_EQ(fallback.redirectDesc, Text(""));
    EXPECT_EQ(fallback.promotionEnabled, -1);
    EXPECT_FALSE(fallback.promotionApps.has_value());
}

TEST(ApiDataModel, TrimText) {
    EXPECT_EQ(rb::TrimText(""), "");
    EXPECT_EQ(rb::TrimText(" \t\r\n\v\f "), "");
    EXPECT_EQ(rb::TrimText("  a b  "), "a b");
    // A hex escape runs on through every hex digit, so the letter after \x80 must not be one of a
    // to f; x ends the escape.
    EXPECT_EQ(rb::TrimText("\xE3\x80\x80x\xC2\xA0"), "x");  // ideographic space, no-break space
    EXPECT_EQ(rb::TrimText("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");  // other non-ASCII letters stay
}

}  // namespace
