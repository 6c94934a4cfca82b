#pragma once
// The network services as a module of their own (libroadbrawl_net.so, in lib/roadbrawl/ when installed):
// libcurl, libpng and libjpeg, with the TLS and other libraries under curl, are loaded only when
// a run first fetches or decodes a download.
#include <memory>

#include "platform/services/HttpClient.h"
#include "platform/services/ImageDecoderService.h"

namespace platform {

struct NetModule {
    std::unique_ptr<HttpClient> (*makeHttpClient)();
    std::unique_ptr<ImageDecoderService> (*makeImageDecoder)();
};

// The module's file name and its entry point (a function returning the table).
inline constexpr const char* kNetModuleFile = "libroadbrawl_net.so";
inline constexpr const char* kNetModuleEntry = "rb_net_module";

}  // namespace platform

extern "C" const platform::NetModule* rb_net_module();
