// A native build without the desktop backend (RB_DESKTOP off, or no SDL, GL or OpenAL found):
// headless runs only, HTTP and image decoding from the network module, loaded at the first request.
#include "app/LazyNetServices.h"
#include "app/Platform.h"

namespace rb::app {

namespace {

class HeadlessPlatform final : public Platform {
public:
    std::unique_ptr<platform::HttpClient> MakeHttpClient() const override { return MakeLazyHttpClient(); }
    std::unique_ptr<platform::ImageDecoderService> MakeImageDecoder() const override { return MakeLazyImageDecoder(); }
};

}  // namespace

const Platform& ThisPlatform() {
    static const HeadlessPlatform headless;
    return headless;
}

}  // namespace rb::app
