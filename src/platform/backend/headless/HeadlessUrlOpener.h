#pragma once
// The headless URL opener: records every URL with its outcome. There is no store app, so a
// "market:" deep link fails and the caller's web-page fallback runs; http and https "open".
#include <string>
#include <vector>

#include "platform/services/UrlOpener.h"

namespace platform {

class HeadlessUrlOpener : public UrlOpener {
public:
    struct Entry { std::string url; bool opened; };
    bool Open(const std::string& url, std::string* error) override {
        bool ok = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
        opened_.push_back({url, ok});
        if (!ok && error) *error = "no application can open " + url;
        return ok;
    }
    const std::vector<Entry>& entries() const { return opened_; }

private:
    std::vector<Entry> opened_;
};

}  // namespace platform
