// JSON reader and the app-data document read from it: any bytes either parse or fail with a
// message, Check agrees with Parse, every reader answers on every value, and the app-data model
// reads whatever parses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/Json.h"
#include "promotion/ApiDataModel.h"

namespace {

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_json: %s\n", what);
        std::abort();
    }
}

// Visits every value with every reader; depth is bounded by the parser's own limit.
void Walk(const platform::Json& v, int depth) {
    Require(depth <= platform::Json::kMaxDepth + 1, "a tree deeper than the nesting limit was built");
    (void)v.AsInt();
    (void)v.AsDouble();
    (void)v.AsBool();
    (void)v.AsText();
    (void)v.TypeName();
    (void)v.IsMissingOrNull();
    if (v.IsArray()) {
        for (std::size_t i = 0; i < v.Size(); ++i) Walk(v.Element(i), depth + 1);
        Require(v.Element(v.Size()).IsMissing(), "an element past the end is not missing");
    } else if (v.IsObject()) {
        for (const std::string& key : v.Keys()) {
            Require(v.Has(key), "a listed key is not there");
            Walk(v.Member(key), depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string parseError, checkError;
    const std::optional<platform::Json> doc = platform::Json::Parse(text, &parseError);
    const bool checked = platform::Json::Check(text, &checkError);
    Require(doc.has_value() == checked, "Check and Parse disagree");
    Require(doc.has_value() || !parseError.empty(), "a failed parse gave no message");
    Require(doc.has_value() || parseError == checkError, "Check and Parse give different messages");
    if (doc) Walk(*doc, 1);

    std::string modelError;
    const std::optional<rb::ApiDataModel> model = rb::ApiDataModel::CreateFromJSON(std::string(text), &modelError);
    Require(model.has_value() == (doc && doc->IsObject()), "the app-data model disagrees with the reader");
    Require(model.has_value() || !modelError.empty(), "a refused app-data body gave no message");
    return 0;
}
