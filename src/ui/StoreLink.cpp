#include "ui/StoreLink.h"

#include "platform/base/Log.h"
#include "platform/services/Services.h"
#include "platform/services/UrlOpener.h"
#include "ui/PackageName.h"

namespace rb::ui {

namespace {

// The URL opener, or null once the failure is logged and answered.
platform::UrlOpener* Opener(const std::string& packageName, const std::function<void(bool)>& done) {
    platform::UrlOpener* urls = platform::Services::urls;
    if (!urls) {
        platform::Log::Error("Store page for " + packageName + " not opened: no URL opener is available.");
        if (done) done(false);
    }
    return urls;
}

// The web page, once the deep link is known to have failed.
void OpenWebPage(const std::string& packageName, const std::function<void(bool)>& done) {
    platform::UrlOpener* urls = Opener(packageName, done);
    if (!urls) return;
    urls->Open(STORE_WEB_PAGE + packageName, [packageName, done](bool opened, const std::string& error) {
        if (!opened) platform::Log::Error("Store page for " + packageName + " could not be opened: " + error);
        if (done) done(opened);
    });
}

}  // namespace

void OpenStorePage(const std::string& packageName, std::function<void(bool opened)> done) {
    if (!IsStorePackageName(packageName)) {
        platform::Log::Error("Store page not opened: '" + packageName +
                             "' is not a store package name (letters, digits and underscores in dot-separated parts).");
        if (done) done(false);
        return;
    }
    platform::UrlOpener* urls = Opener(packageName, done);
    if (!urls) return;
    // The answers come back through the opener, not through a routine of the caller's node: the
    // fallback must still run when that node is gone.
    urls->Open(STORE_DEEP_LINK + packageName, [packageName, done](bool opened, const std::string& error) {
        if (opened) {
            if (done) done(true);
            return;
        }
        platform::Log::Warning("Store app link failed (" + error + "); opening the store's web page instead.");
        OpenWebPage(packageName, done);
    });
}

}  // namespace rb::ui
