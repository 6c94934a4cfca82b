#pragma once
// What the driver takes from the platform it was built for: where the program and its saves live,
// the preferences store, HTTP and image decoding, the window, and how a headless run takes shots.
// Each driver library links exactly one file of app/platform/, which defines ThisPlatform()
// (src/CMakeLists.txt picks it per target), so the frame loop holds no platform #if. A new
// platform is a new file there and a line in src/CMakeLists.txt; docs/PORTING.md walks through it.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/headless/HeadlessBackend.h"

namespace platform {
class Backend;
class FilePrefsStore;
class HttpClient;
class ImageDecoderService;
class World;
}  // namespace platform

namespace rb::app {

struct Options;

// A window the platform opened, and whether a script's `shot FILE` can capture it.
struct PlatformWindow {
    std::unique_ptr<platform::Backend> backend;
    bool canShoot = false;
};

// The answers most platforms share are the defaults; a platform overrides what it does otherwise.
class Platform {
public:
    virtual ~Platform() = default;
    // The folder the program runs from, where its assets are looked for; empty with *why when it
    // cannot be told. By default the running executable's folder (/proc/self/exe).
    virtual std::filesystem::path ProgramFolder(std::string* why) const;
    // Where saves live when --data-dir is not given. By default where desktop players expect
    // them: $XDG_DATA_HOME/roadbrawl, else ~/.local/share/roadbrawl, else .roadbrawl.
    virtual std::string DefaultDataDir() const;
    // The saved progress kept in the file at path (a headless run keeps it in that file alone).
    // By default the file store.
    virtual std::unique_ptr<platform::FilePrefsStore> OpenPrefs(const std::string& path, bool headless) const;
    // HTTP and image decoding for the app-data service.
    virtual std::unique_ptr<platform::HttpClient> MakeHttpClient() const = 0;
    virtual std::unique_ptr<platform::ImageDecoderService> MakeImageDecoder() const = 0;
    // How a headless run takes `shot FILE`; by default none (the platform cannot draw offscreen).
    virtual platform::HeadlessBackend::ShotFunction HeadlessShot() const;
    // The window of a run without --headless, opened on the world; no backend, and *error saying
    // why, when it cannot open. By default none: the platform runs headless only.
    virtual PlatformWindow OpenWindow(const Options& options, std::chrono::steady_clock::time_point started,
                                      platform::World& world, std::string* error) const;
};

// The platform this driver library was built for.
const Platform& ThisPlatform();

}  // namespace rb::app
