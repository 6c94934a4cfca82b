#pragma once
// Read-only JSON tree for configuration, scene files and documents from the network.
//
//   std::string error;
//   std::optional<platform::Json> doc = platform::Json::Parse(text, &error);
//   if (!doc) { log(error); return; }
//   int code = doc->Member("redirectCode").AsInt();        // missing -> 0
//   std::string url = doc->Member("redirectUrl").AsText(); // missing -> ""
//   if (doc->Member("promotionApps").IsMissingOrNull()) ...
//
// A Json is a cheap-to-copy view into a shared parsed tree. Looking up something that is not
// there gives a "missing" view rather than failing, so lookups can be chained; every reader has a
// defined answer for every kind of value. Object members keep their order in the text.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Json {
public:
    // A missing value (what a failed lookup returns).
    Json();
    ~Json();
    Json(const Json&);
    Json& operator=(const Json&);

    // Deepest nesting of arrays and objects that is read. Deeper text (hostile or broken) is refused
    // before any tree is built, because copying or walking a tree recurses once per level.
    static constexpr int kMaxDepth = 128;

    // Parses a whole text; on failure returns nothing and sets *error (if given) to what was wrong and
    // where (line and column), also for nesting deeper than kMaxDepth.
    static std::optional<Json> Parse(std::string_view text, std::string* error);
    // The same checks without keeping a tree, for readers that build their own: true when Parse would
    // accept the text.
    static bool Check(std::string_view text, std::string* error);

    // True when this view points at no value (a member or element that is not there).
    bool IsMissing() const;
    // True for a JSON null.
    bool IsNull() const;
    // True when missing or JSON null: the "absent" test of outside documents.
    bool IsMissingOrNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    // True for any JSON number (integer or not).
    bool IsNumber() const;
    bool IsBool() const;
    // "missing", "null", "object", "array", "string", "number" or "bool", for error messages.
    const char* TypeName() const;

    // The member named key of an object; missing when this is not an object or has no such member.
    Json Member(std::string_view key) const;
    // True when this is an object that has a member named key (even if that member is null).
    bool Has(std::string_view key) const;
    // The names of an object's members in the order of the text; empty for anything else.
    std::vector<std::string> Keys() const;

    // Number of elements of an array or members of an object; 0 for anything else.
    std::size_t Size() const;
    // Element index of an array; missing when out of range or not an array.
    Json Element(std::size_t index) const;

    // A number as a 32-bit integer: fractions cut toward zero, clamped to the int range;
    // fallback for anything that is not a number (missing, null, text, bool, ...).
    int AsInt(int fallback = 0) const;
    // A number as a double; fallback for anything that is not a number.
    double AsDouble(double fallback = 0.0) const;
    // A bool's value; fallback for anything that is not a bool.
    bool AsBool(bool fallback = false) const;
    // A string's text; empty text for anything that is not a string.
    std::string AsText() const;

private:
    struct Tree;
    Json(std::shared_ptr<const Tree> tree, const void* node);

    std::shared_ptr<const Tree> tree_;  // keeps the parsed document alive
    const void* node_ = nullptr;        // the value inside tree_, or null when missing
};

}  // namespace platform
