// The desktop: an SDL window with GL and OpenAL from the desktop module, offscreen shots from the
// same module, HTTP and image decoding from the network module; both modules load at first use.
// Saves and the program's folder as every native build has them.
#include "app/LazyNetServices.h"
#include "app/ModuleLoader.h"
#include "app/Options.h"
#include "app/Platform.h"
#include "platform/backend/sdl/DesktopModule.h"
#include "platform/core/World.h"

namespace rb::app {

namespace {

// The desktop backend's module, loaded when a window opens or a headless run takes its first shot.
const platform::DesktopModule* Desktop(std::string* error) {
    return static_cast<const platform::DesktopModule*>(
        LoadModule(platform::kDesktopModuleFile, platform::kDesktopModuleEntry, error));
}

class DesktopPlatform final : public Platform {
public:
    std::unique_ptr<platform::HttpClient> MakeHttpClient() const override { return MakeLazyHttpClient(); }
    std::unique_ptr<platform::ImageDecoderService> MakeImageDecoder() const override { return MakeLazyImageDecoder(); }

    platform::HeadlessBackend::ShotFunction HeadlessShot() const override {
        // Through the offscreen renderer, whose module loads at the first shot.
        if (!ModuleInstalled(platform::kDesktopModuleFile)) return {};
        return [](platform::World& w, const std::string& path, std::string* err) {
            const platform::DesktopModule* desktop = Desktop(err);
            return desktop && desktop->shootOffscreen(w, path, err);
        };
    }

    PlatformWindow OpenWindow(const Options& options, std::chrono::steady_clock::time_point started,
                              platform::World& world, std::string* error) const override {
        platform::DesktopOptions d;
        d.width = options.width ? options.width : 540;
        d.height = options.height ? options.height : 960;
        d.started = started;
        PlatformWindow window;
        const platform::DesktopModule* desktop = Desktop(error);
        if (desktop) window.backend = desktop->createBackend(d, world, error);
        if (!window.backend) return window;
        window.canShoot = true;
        // A window shows the insets as given, in pixels of its view (--safe-area).
        world.camera().safeArea = options.safeArea;
        return window;
    }
};

}  // namespace

const Platform& ThisPlatform() {
    static const DesktopPlatform desktop;
    return desktop;
}

}  // namespace rb::app
