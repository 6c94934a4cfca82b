#include "platform/backend/web/WebUrlOpener.h"

#include <strings.h>

#include <cstring>

#include "platform/backend/web/WebPage.h"

namespace platform {

bool WebUrlOpener::Open(const std::string& url, std::string* error) {
    auto starts = [&](const char* p) { return url.size() > std::strlen(p) && strncasecmp(url.c_str(), p, std::strlen(p)) == 0; };
    if (!starts("http://") && !starts("https://")) {
        if (error) *error = "a browser page cannot open " + url + " (only http and https links open in a new tab)";
        return false;
    }
    if (!WebPage::OpenUrl(url)) {
        if (error) *error = "the browser refused to open " + url;
        return false;
    }
    return true;
}

}  // namespace platform
