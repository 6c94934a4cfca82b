#pragma once
// The browser page's URL opener: http and https open in a new tab (window.open); anything else,
// such as a store deep link ("market:"), fails, so the caller's web-page fallback runs.
#include "platform/services/UrlOpener.h"

namespace platform {

class WebUrlOpener : public UrlOpener {
public:
    // Answers at once: the browser takes the URL or refuses it inside the call.
    void Open(const std::string& url, Done done) override;
};

}  // namespace platform
