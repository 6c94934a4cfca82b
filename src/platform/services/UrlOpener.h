#pragma once
// Hands a URL to the system (store app, browser) without a shell. The system may take a while to
// say whether it can (the desktop asks another program), so the answer comes back through a
// callback and the frame loop never waits for it:
//
//   urls->Open(url, [](bool opened, const std::string& error) { if (!opened) Log::Warning(error); });
//
// done runs on the main thread: inside Open when the answer is known at once, otherwise from
// Poll() in a later frame (whoever owns the opener calls Poll once per frame). It must not rely
// on a scene node still existing.
#include <functional>
#include <string>

namespace platform {

class UrlOpener {
public:
    // opened: the system took the URL; otherwise error says why not.
    using Done = std::function<void(bool opened, const std::string& error)>;

    virtual ~UrlOpener() = default;
    // Asks the system to open url; done (may be empty) hears the outcome exactly once.
    virtual void Open(const std::string& url, Done done) = 0;
    // Hands out answers that arrived since the last call. Openers that answer at once need nothing.
    virtual void Poll() {}
};

}  // namespace platform
