#include "platform/backend/web/OfflineHttpClient.h"

#include <memory>

namespace platform {

int OfflineHttpClient::Get(const std::string& url, const HttpLimits&) {
    const int id = nextId_++;
    errors_[id] = "GET " + url + " failed: no network in this build (the node build of the driver fetches nothing)";
    return id;
}

std::string OfflineHttpClient::Error(int id) const {
    auto it = errors_.find(id);
    return it == errors_.end() ? "HTTP request " + std::to_string(id) + " does not exist (released or never started)"
                               : it->second;
}

std::unique_ptr<HttpClient> CreatePlatformHttpClient() { return std::make_unique<OfflineHttpClient>(); }

}  // namespace platform
