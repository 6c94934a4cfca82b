// The browser page: the canvas with WebGL and Web Audio, saves in IndexedDB, the browser's fetch
// and the built-in image decoder. The page preloads its assets at /assets and passes --assets.
#include "app/Platform.h"
#include "platform/backend/web/WebBackend.h"
#include "platform/net/ImageDecoder.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PrefsStore.h"

namespace rb::app {

namespace {

class WebPagePlatform final : public Platform {
public:
    std::filesystem::path ProgramFolder(std::string* why) const override {
        *why = "nowhere: this build runs without a script folder";
        return {};
    }

    std::string DefaultDataDir() const override { return platform::kWebDataDir; }

    std::unique_ptr<platform::FilePrefsStore> OpenPrefs(const std::string& path, bool headless) const override {
        return headless ? Platform::OpenPrefs(path, headless) : platform::CreateWebPrefsStore(path);
    }

    std::unique_ptr<platform::HttpClient> MakeHttpClient() const override { return platform::CreatePlatformHttpClient(); }
    std::unique_ptr<platform::ImageDecoderService> MakeImageDecoder() const override {
        return std::make_unique<platform::NativeImageDecoder>();
    }

    PlatformWindow OpenWindow(const Options&, std::chrono::steady_clock::time_point, platform::World& world,
                              std::string* error) const override {
        PlatformWindow window;
        window.backend = platform::CreateWebBackend(world, error);
        return window;
    }
};

}  // namespace

const Platform& ThisPlatform() {
    static const WebPagePlatform page;
    return page;
}

}  // namespace rb::app
