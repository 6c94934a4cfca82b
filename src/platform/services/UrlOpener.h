#pragma once
// Hands a URL to the system (store app, browser) without a shell.
#include <string>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the system took the URL; false and a message when it cannot open it.
    virtual bool Open(const std::string& url, std::string* error) = 0;
};

}  // namespace platform
