/*
 * Checks a link's scheme, hands accepted links to the page and reports the result through done
 * before returning.
 */
#include "platform/backend/web/WebUrlOpener.h"

#include <strings.h>

#include <cstring>

#include "platform/backend/web/WebPage.h"

namespace platform {

void WebUrlOpener::Open(const std::string& url, Done done) {
    auto starts = [&](const char* p) { return url.size() > std::strlen(p) && strncasecmp(url.c_str(), p, std::strlen(p)) == 0; };
    bool opened = false;
    std::string error;
    if (!starts("http://") && !starts("https://")) error = "a browser page cannot open " + url + " (only http and https links open in a new tab)";
    else if (!WebPage::OpenUrl(url)) error = "the browser refused to open " + url;
    else opened = true;
    if (done) done(opened, error);
}

}  // namespace platform
