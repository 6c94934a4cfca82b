#pragma once
// The headless URL opener: records every URL with its outcome and answers at once. There is no
// store app, so a "market:" deep link fails and the caller's web-page fallback runs; http and
// https "open".
#include <string>
#include <vector>

#include "platform/services/UrlOpener.h"

namespace platform {

class HeadlessUrlOpener : public UrlOpener {
public:
    struct Entry { std::string url; bool opened; };
    void Open(const std::string& url, Done done) override {
        const bool ok = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
        opened_.push_back({url, ok});
        if (done) done(ok, ok ? std::string() : "no application can open " + url);
    }
    const std::vector<Entry>& entries() const { return opened_; }

private:
    std::vector<Entry> opened_;
};

}  // namespace platform
