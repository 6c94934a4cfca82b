/*
 * Turns the server's JSON body into an ApiDataModel, working from the root object down to the
 * slots and the app in each slot. Parse and shape errors are reported only for the root, before
 * any member is read; below it, missing or null slots and app texts become empty optionals. Texts
 * pass through TrimText, which knows Unicode spaces as well as ASCII ones.
 */
#include "promotion/ApiDataModel.h"

#include <array>

namespace rb {

namespace {

// UTF-8 forms of the Unicode white space characters beyond ASCII (NEL, no-break space,
// ogham space, the en/em family, line and paragraph separators, narrow and math spaces, ideographic space).
constexpr std::array<std::string_view, 19> kUnicodeSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// The explicit list does not depend on the locale, and no byte of a multi-byte UTF-8 character can
// match it.
bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Length of the white space character that text starts (atEnd: ends) with, 0 if none.
std::size_t SpaceLength(std::string_view text, bool atEnd) {
    // front() and back() are undefined on an empty view; the 0 also ends the loops in TrimText.
    if (text.empty()) return 0;
    if (IsAsciiSpace(atEnd ? text.back() : text.front())) return 1;
    for (std::string_view space : kUnicodeSpaces) {
        // Each entry begins with a UTF-8 lead byte, so in valid text a match at the end is a whole
        // character and not the tail of a longer one.
        if (atEnd ? text.ends_with(space) : text.starts_with(space)) return space.size();
    }
    return 0;
}

// An app member: absent when missing or null, else its text trimmed.
std::optional<std::string> OptionalText(const platform::Json& node, std::string_view key) {
    const platform::Json member = node.Member(key);
    if (member.IsMissingOrNull()) return std::nullopt;
    // Blank text comes back present but empty, not absent, which is why StartSlotLoads tests for
    // both.
    return TrimText(member.AsText());
}

std::optional<PromotionAppModel> OptionalApp(const platform::Json& node, std::string_view key) {
    const platform::Json member = node.Member(key);
    if (member.IsMissingOrNull()) return std::nullopt;
    return PromotionAppModel::CreateFromJSON(member);
}

}  // namespace

// Example: a space, U+00A0, "ab" and a newline lose 1 byte and then 2 at the front and 1 at the
// end, leaving "ab". Text of nothing but spaces ends empty. The returned copy does not depend on
// the caller's buffer.
std::string TrimText(std::string_view text) {
    while (std::size_t n = SpaceLength(text, false)) text.remove_prefix(n);
    while (std::size_t n = SpaceLength(text, true)) text.remove_suffix(n);
    return std::string(text);
}

PromotionAppModel PromotionAppModel::CreateFromJSON(const platform::Json& node) {
    PromotionAppModel app;
    app.packageName = OptionalText(node, "packageName");
    app.imgUrl = OptionalText(node, "imgUrl");
    app.appName = OptionalText(node, "appName");
    app.adType = OptionalText(node, "adType");
    return app;
}

PromotionAppsModel PromotionAppsModel::CreateFromJSON(const platform::Json& node) {
    PromotionAppsModel apps;
    apps.interstitial = OptionalApp(node, "interstitial");
    apps.icon1 = OptionalApp(node, "icon1");
    apps.icon2 = OptionalApp(node, "icon2");
    apps.icon3 = OptionalApp(node, "icon3");
    return apps;
}

ApiDataModel ApiDataModel::Initial() { return ApiDataModel(); }

// Both -1 codes fail the > 0 tests in IsRedirect and StartSlotLoads, so this document turns on
// neither an upgrade redirect nor a slot load.
ApiDataModel ApiDataModel::Fallback() {
    ApiDataModel doc;
    doc.redirectCode = -1;
    doc.currentVersionCode = 0;
    doc.redirectUrl = std::string();
    doc.redirectDesc = std::string();
    doc.promotionEnabled = -1;
    return doc;
}

std::optional<ApiDataModel> ApiDataModel::CreateFromJSON(const std::string& jsonString, std::string* error) {
    std::string parseError;
    const std::optional<platform::Json> root = platform::Json::Parse(jsonString, &parseError);
    if (!root) {
        if (error) *error = "app-data body is not valid JSON: " + parseError;
        return std::nullopt;
    }
    if (!root->IsObject()) {
        if (error) *error = std::string("app-data body is a JSON ") + root->TypeName() + ", not an object";
        return std::nullopt;
    }
    ApiDataModel doc;
    doc.redirectCode = root->Member("redirectCode").AsInt();
    doc.currentVersionCode = root->Member("currentVersionCode").AsInt();
    doc.redirectUrl = TrimText(root->Member("redirectUrl").AsText());
    doc.redirectDesc = TrimText(root->Member("redirectDesc").AsText());
    doc.promotionEnabled = root->Member("promotionEnabled").AsInt();
    const platform::Json apps = root->Member("promotionApps");
    // An empty object still gives a present model, with its four slots absent.
    if (!apps.IsMissingOrNull()) doc.promotionApps = PromotionAppsModel::CreateFromJSON(apps);
    return doc;
}

}  // namespace rb
