#pragma once
// The HTTP client and the image decoder of the network module, loaded at their first use: a run
// that never fetches maps no curl, TLS, PNG or JPEG library. Where the module cannot be loaded,
// every request fails, and every decode, saying why.
#include <memory>

#include "platform/services/HttpClient.h"
#include "platform/services/ImageDecoderService.h"

namespace rb::app {

std::unique_ptr<platform::HttpClient> MakeLazyHttpClient();
std::unique_ptr<platform::ImageDecoderService> MakeLazyImageDecoder();

}  // namespace rb::app
