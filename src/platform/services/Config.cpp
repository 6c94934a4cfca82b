#include "platform/services/Config.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/base/Log.h"
#include "platform/services/Json.h"
#include "platform/services/Services.h"

namespace platform {

// Each pointer starts null and stays so until it is assigned.
PrefsStore* Services::prefs = nullptr;
HttpClient* Services::http = nullptr;
ImageDecoderService* Services::images = nullptr;
UrlOpener* Services::urls = nullptr;
AdService* Services::ads = nullptr;
RewardedVideoService* Services::rewarded = nullptr;
Config* Services::config = nullptr;

struct Config::Impl {
    nlohmann::json root = nlohmann::json::object();
    // Takes one key per dot: "a.b" looks up "a", then "b" inside it. A key that itself contains a
    // dot cannot be reached. The result points into root, so do not keep it across a Merge.
    const nlohmann::json* Find(const std::string& path) const {
        const nlohmann::json* cur = &root;
        size_t start = 0;
        while (true) {
            size_t dot = path.find('.', start);
            std::string key = path.substr(start, dot - start);
            if (!cur->is_object() || !cur->contains(key)) return nullptr;
            cur = &(*cur)[key];
            if (dot == std::string::npos) return cur;
            start = dot + 1;
        }
    }
};

Config::Config() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
Config::~Config() = default;

namespace {

// Edits (insert, delete, replace) from one key to the other, letter case aside.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            const size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

// Warns of each key of src that known lacks (a typo, most likely: no setting reads it), naming
// the nearest key known at that level.
void WarnUnknownKeys(const nlohmann::json& known, const nlohmann::json& src, const std::string& prefix,
                     const std::string& source) {
    for (auto it = src.begin(); it != src.end(); ++it) {
        if (known.contains(it.key())) {
            if (it.value().is_object() && known[it.key()].is_object())
                WarnUnknownKeys(known[it.key()], it.value(), prefix + it.key() + ".", source);
            continue;
        }
        std::string nearest;
        size_t best = std::string::npos;
        for (auto k = known.begin(); k != known.end(); ++k) {
            const size_t d = EditDistance(it.key(), k.key());
            if (d < best) best = d, nearest = k.key();
        }
        Log::Warning(source + ": unknown key '" + prefix + it.key() + "'" +
                     (nearest.empty() ? "" : " (did you mean '" + prefix + nearest + "'?)") + "; nothing reads it");
    }
}

// Objects merge key by key; everything else, arrays included, is replaced whole. {"a": {"x": 1,
// "y": 2}} overlaid with {"a": {"y": 3}} keeps x at 1 and sets y to 3.
void MergeInto(nlohmann::json& dst, const nlohmann::json& src) {
    for (auto it = src.begin(); it != src.end(); ++it) {
        if (it.value().is_object() && dst.contains(it.key()) && dst[it.key()].is_object())
            MergeInto(dst[it.key()], it.value());
        else
            dst[it.key()] = it.value();
    }
}
}  // namespace

bool Config::Merge(const std::string& text, const std::string& source, std::string* error) {
    // Checked first: the syntax error's line and column, and no nesting the merge below cannot copy.
    std::string why;
    if (!Json::Check(text, &why)) {
        if (error) *error = source + ": not valid JSON: " + why;
        return false;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = source + ": not a JSON object of settings";
        return false;
    }
    // What is loaded first (the shipped file) names every key; later files only replace values.
    if (!impl_->root.empty()) WarnUnknownKeys(impl_->root, doc, "", source);
    MergeInto(impl_->root, doc);
    return true;
}

// Later files win, so the order matters. If the override fails, the shipped values already merged
// remain.
bool Config::Load(const std::string& shipped, const std::string& override, std::string* error) {
    for (const std::string* p : {&shipped, &override}) {
        if (p->empty()) continue;
        std::ifstream in(*p);
        if (!in) {
            if (error) *error = *p + ": cannot open the configuration file";
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        if (!Merge(ss.str(), *p, error)) return false;
    }
    return true;
}

// True for a value of any type, even null, so a getter may still return its fallback.
bool Config::Has(const std::string& path) const { return impl_->Find(path) != nullptr; }

std::string Config::GetString(const std::string& path, const std::string& fallback) const {
    auto* v = impl_->Find(path);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

double Config::GetNumber(const std::string& path, double fallback) const {
    auto* v = impl_->Find(path);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool Config::GetBool(const std::string& path, bool fallback) const {
    auto* v = impl_->Find(path);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

}  // namespace platform
