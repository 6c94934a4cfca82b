/*
 * Fills the module's function table with two factories, each handing the caller ownership of a new
 * object.
 */
#include "platform/net/NetModule.h"

#include "platform/net/CurlHttpClient.h"
#include "platform/net/ImageDecoder.h"

namespace {
std::unique_ptr<platform::HttpClient> MakeHttp() { return std::make_unique<platform::CurlHttpClient>(); }
std::unique_ptr<platform::ImageDecoderService> MakeImages() { return std::make_unique<platform::NativeImageDecoder>(); }
}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::NetModule* rb_net_module() {
    // Static storage keeps the returned pointer valid after the call.
    static const platform::NetModule table{&MakeHttp, &MakeImages};
    return &table;
}
