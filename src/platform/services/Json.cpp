#include "platform/services/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace platform {

// ordered_json keeps members in the order of the text, so readers can report in file order.
using Value = nlohmann::ordered_json;

struct Json::Tree {
    Value root;
};

namespace {

const Value* AsValue(const void* node) { return static_cast<const Value*>(node); }

// "parse error at line L, column C" for the character just before byte offset end, counted as an
// editor counts (from 1). The parser's own column is off after a look-ahead over a line break.
std::string ErrorAt(std::string_view text, std::size_t end) {
    end = std::min(end, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i + 1 < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    const std::size_t column = end > lineStart ? end - lineStart : 1;
    return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Collects the parser's message for a text that failed to parse; used only on that failure path,
// because the exception-free parse itself says nothing about what went wrong.
class ErrorCollector : public nlohmann::json_sax<Value> {
public:
    explicit ErrorCollector(std::string_view text) : text_(text) {}
    std::string message;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix and put our own line and column.
        const std::size_t close = message.find("] ");
        if (message.rfind("[json.exception", 0) == 0 && close != std::string::npos) message.erase(0, close + 2);
        const std::size_t colon = message.find(": ");
        if (message.rfind("parse error at line ", 0) == 0 && colon != std::string::npos)
            message = ErrorAt(text_, position) + message.substr(colon);
        return false;
    }

private:
    std::string_view text_;
};

// Refuses text whose arrays and objects nest deeper than Json::kMaxDepth, naming the line and column
// of the first bracket too deep. Brackets inside strings do not count. Up to the parser's first error
// this depth is the parser's own, so text that passes never builds a deeper tree.
bool NestingWithinLimit(std::string_view text, std::string* error) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > Json::kMaxDepth) {
                if (error)
                    *error = ErrorAt(text, i + 1) + ": arrays and objects nested deeper than " +
                             std::to_string(Json::kMaxDepth) + " levels";
                return false;
            }
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::string SyntaxError(std::string_view text) {
    ErrorCollector collector(text);
    Value::sax_parse(text.begin(), text.end(), &collector);
    return collector.message.empty() ? std::string("not valid JSON") : collector.message;
}

}  // namespace

Json::Json() = default;
Json::~Json() = default;
Json::Json(const Json&) = default;
Json& Json::operator=(const Json&) = default;

Json::Json(std::shared_ptr<const Tree> tree, const void* node) : tree_(std::move(tree)), node_(node) {}

std::optional<Json> Json::Parse(std::string_view text, std::string* error) {
    if (!NestingWithinLimit(text, error)) return std::nullopt;
    auto tree = std::make_shared<Tree>();
    tree->root = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (tree->root.is_discarded()) {
        if (error) *error = SyntaxError(text);
        return std::nullopt;
    }
    const Value* root = &tree->root;
    return Json(std::move(tree), root);
}

bool Json::Check(std::string_view text, std::string* error) {
    if (!NestingWithinLimit(text, error)) return false;
    // The collecting SAX pass validates without building a tree.
    ErrorCollector collector(text);
    if (Value::sax_parse(text.begin(), text.end(), &collector)) return true;
    if (error) *error = collector.message.empty() ? std::string("not valid JSON") : collector.message;
    return false;
}

bool Json::IsMissing() const { return node_ == nullptr; }
bool Json::IsNull() const { return node_ && AsValue(node_)->is_null(); }
bool Json::IsMissingOrNull() const { return !node_ || AsValue(node_)->is_null(); }
bool Json::IsObject() const { return node_ && AsValue(node_)->is_object(); }
bool Json::IsArray() const { return node_ && AsValue(node_)->is_array(); }
bool Json::IsString() const { return node_ && AsValue(node_)->is_string(); }
bool Json::IsNumber() const { return node_ && AsValue(node_)->is_number(); }
bool Json::IsBool() const { return node_ && AsValue(node_)->is_boolean(); }

const char* Json::TypeName() const {
    if (!node_) return "missing";
    const Value& v = *AsValue(node_);
    if (v.is_null()) return "null";
    if (v.is_object()) return "object";
    if (v.is_array()) return "array";
    if (v.is_string()) return "string";
    if (v.is_number()) return "number";
    if (v.is_boolean()) return "bool";
    return "unknown";
}

Json Json::Member(std::string_view key) const {
    if (!IsObject()) return Json();
    const Value& v = *AsValue(node_);
    auto it = v.find(std::string(key));
    if (it == v.end()) return Json();
    return Json(tree_, &*it);
}

bool Json::Has(std::string_view key) const { return !Member(key).IsMissing(); }

std::vector<std::string> Json::Keys() const {
    std::vector<std::string> keys;
    if (!IsObject()) return keys;
    for (const auto& item : AsValue(node_)->items()) keys.push_back(item.key());
    return keys;
}

std::size_t Json::Size() const {
    if (!IsArray() && !IsObject()) return 0;
    return AsValue(node_)->size();
}

Json Json::Element(std::size_t index) const {
    if (!IsArray()) return Json();
    const Value& v = *AsValue(node_);
    if (index >= v.size()) return Json();
    return Json(tree_, &v[index]);
}

int Json::AsInt(int fallback) const {
    if (!IsNumber()) return fallback;
    const Value& v = *AsValue(node_);
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(hi) ? hi : static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return i < lo ? lo : i > hi ? hi : static_cast<int>(i);
    }
    const double d = std::trunc(v.get<double>());  // JSON has no NaN; huge values clamp below
    if (d <= static_cast<double>(lo)) return lo;
    if (d >= static_cast<double>(hi)) return hi;
    return static_cast<int>(d);
}

double Json::AsDouble(double fallback) const {
    if (!IsNumber()) return fallback;
    return AsValue(node_)->get<double>();
}

bool Json::AsBool(bool fallback) const {
    if (!IsBool()) return fallback;
    return AsValue(node_)->get<bool>();
}

std::string Json::AsText() const {
    if (!IsString()) return std::string();
    return AsValue(node_)->get<std::string>();
}

}  // namespace platform
