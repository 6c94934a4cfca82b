#pragma once
// The desktop URL opener. It first asks the desktop which application handles the URL's scheme
// (`xdg-mime query default x-scheme-handler/<scheme>`, run without a shell) and fails when none
// does, so a store deep link ("market:") reports failure and the caller's web-page fallback runs;
// otherwise SDL_OpenURL hands the URL over (xdg-open, again without a shell).
//
//   platform::DesktopUrlOpener urls;
//   platform::Services::urls = &urls;
#include <string>

#include "platform/services/UrlOpener.h"

namespace platform {

class DesktopUrlOpener : public UrlOpener {
public:
    // queryProgram: the xdg-mime to run (tests pass a stand-in).
    explicit DesktopUrlOpener(std::string queryProgram = "xdg-mime") : queryProgram_(std::move(queryProgram)) {}
    bool Open(const std::string& url, std::string* error) override;

    // The URL's scheme in lower case ("https"), or empty when it has no valid one.
    static std::string SchemeOf(const std::string& url);
    // The desktop file that opens the scheme; false and a message when there is none.
    bool HandlerFor(const std::string& scheme, std::string* handler, std::string* error) const;

private:
    std::string queryProgram_;
};

}  // namespace platform
