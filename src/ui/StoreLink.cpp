#include "ui/StoreLink.h"

#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/services/UrlOpener.h"
#include "ui/PackageName.h"

namespace rb::ui {

bool OpenStorePage(const std::string& packageName) {
    if (!IsStorePackageName(packageName)) {
        platform::Log::Error("Store page not opened: '" + packageName +
                             "' is not a store package name (letters, digits and underscores in dot-separated parts).");
        return false;
    }
    platform::UrlOpener* urls = platform::Services::urls;
    if (!urls) {
        platform::Log::Error("Store page for " + packageName + " not opened: no URL opener is available.");
        return false;
    }
    std::string error;
    if (urls->Open(STORE_DEEP_LINK + packageName, &error)) return true;
    platform::Log::Warning("Store app link failed (" + error + "); opening the store's web page instead.");
    std::string webError;
    if (urls->Open(STORE_WEB_PAGE + packageName, &webError)) return true;
    platform::Log::Error("Store page for " + packageName + " could not be opened: " + webError);
    return false;
}

}  // namespace rb::ui
