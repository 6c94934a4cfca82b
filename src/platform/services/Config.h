#pragma once
// Configuration values from assets/config.json, with an optional file whose keys replace the
// shipped ones (--config). Keys are looked up by dotted path: "simulatedAds.videoSeconds".
#include <memory>
#include <string>

namespace platform {

class Config {
public:
    Config();
    ~Config();
    // Reads the shipped file, then the override file (if not empty) over it. False and a message
    // naming the file on failure.
    bool Load(const std::string& shippedPath, const std::string& overridePath, std::string* error);
    // Reads JSON text over what is loaded (tests).
    bool Merge(const std::string& jsonText, const std::string& sourceName, std::string* error);

    bool Has(const std::string& path) const;
    std::string GetString(const std::string& path, const std::string& fallback = {}) const;
    double GetNumber(const std::string& path, double fallback = 0) const;
    bool GetBool(const std::string& path, bool fallback = false) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
