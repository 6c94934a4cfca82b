// The HttpClient of the node build of the driver: there is no network there, so every request
// fails at once as a network error would, and the game goes on exactly as it does natively when
// the promotion server cannot be reached.
#include <memory>

#include "platform/services/FailingHttpClient.h"

namespace platform {

std::unique_ptr<HttpClient> CreatePlatformHttpClient() {
    return std::make_unique<FailingHttpClient>("no network in this build (the node build of the driver fetches nothing)");
}

}  // namespace platform
