// Configuration overrides (--config): any bytes merge or fail with a message naming the file, and
// lookups by dotted path answer on whatever merged. The input's first line is a path to look up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/services/Config.h"

namespace {

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_config: %s\n", what);
        std::abort();
    }
}

const char* kShipped = R"({"promotionServer": "http://promo.example:8081", "rewardedTestMode": false,
  "simulatedAds": {"videoSeconds": 5, "interstitialLoadSeconds": 1, "video": "finished"}})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string path = newline == std::string::npos ? input : input.substr(0, newline);
    const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    platform::Config config;
    std::string error;
    Require(config.Merge(kShipped, "config.json", &error), "the shipped settings do not merge");
    if (!config.Merge(text, "override.json", &error))
        Require(error.rfind("override.json: ", 0) == 0, "a refused override does not name its file");
    for (const std::string& key : {path, std::string("simulatedAds.videoSeconds"), std::string("promotionServer")}) {
        (void)config.Has(key);
        (void)config.GetString(key, "fallback");
        (void)config.GetNumber(key, -1);
        (void)config.GetBool(key, true);
    }
    return 0;
}
