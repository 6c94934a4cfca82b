#include "app/FrameLoop.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "app/AssetLocation.h"
#include "app/GameModules.h"
#include "app/ScriptPlayer.h"
#include "app/Trace.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/DriverHooks.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/ViewLayout.h"
#ifdef __EMSCRIPTEN__
#include "platform/net/ImageDecoder.h"
#include "platform/services/HttpClient.h"
#else
#include "app/LazyNetServices.h"
#endif
#include "platform/services/PrefsStore.h"
#include "platform/services/ScratchFolder.h"
#include "platform/services/Services.h"
#include "platform/services/sim/SimulatedAdNetwork.h"
#ifdef RB_HAVE_DESKTOP
#include "app/ModuleLoader.h"
#include "platform/backend/sdl/DesktopModule.h"
#endif
#ifdef RB_HAVE_WEB
#include "platform/backend/web/WebBackend.h"
#endif

namespace rb::app {

namespace {

bool MakeDirs(const std::string& path) {
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!cur.empty() && cur != "/") {
                struct stat st {};
                if (stat(cur.c_str(), &st) != 0 && mkdir(cur.c_str(), 0755) != 0) return false;
            }
        }
        if (i < path.size()) cur += path[i];
    }
    return true;
}

// --assets, else the folder found beside the executable (empty when there is none).
std::string AssetDirFor(const Options& options, std::string* looked) {
    return options.assetDir.empty() ? FindAssetDir(looked) : options.assetDir;
}

std::string DefaultDataDir() {
#ifdef RB_HAVE_WEB
    return platform::kWebDataDir;  // kept in IndexedDB
#endif
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/roadbrawl";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/roadbrawl";
    return ".roadbrawl";
}

#ifdef RB_HAVE_DESKTOP
// The desktop backend's module, loaded when a window opens or a headless run takes its first shot.
const platform::DesktopModule* Desktop(std::string* error) {
    return static_cast<const platform::DesktopModule*>(
        LoadModule(platform::kDesktopModuleFile, platform::kDesktopModuleEntry, error));
}
#endif

// Prints the driver's message for a failure.
void Complain(const std::string& message) { std::fprintf(stderr, "roadbrawl: %s\n", message.c_str()); }

}  // namespace

FrameLoop::FrameLoop(const Options& options)
    : opt_(options),
      assets_(AssetDirFor(options, &assetsLooked_)),
      hooks_(platform::DriverHooks::Instance()) {}

std::unique_ptr<FrameLoop> FrameLoop::Open(const Options& options, int* status) {
    std::unique_ptr<FrameLoop> loop(new FrameLoop(options));
    if (!loop->SetUp(status)) return nullptr;
    return loop;
}

bool FrameLoop::SetUp(int* status) {
    std::string error;
    auto fail = [&](int code, const std::string& message) {
        Complain(message);
        *status = code;
        return false;
    };
    if (assets_.root().empty())
        return fail(1, "cannot find the game's assets (looked in " + assetsLooked_ + "); reinstall, or pass --assets DIR");
    {
        std::ifstream probe(assets_.Path("config.json"));
        if (!probe)
            return fail(1, assets_.Path("config.json") + ": the shipped configuration is missing (rebuild, or pass --assets DIR)");
    }
    if (!config_.Load(assets_.Path("config.json"), opt_.configFile, &error)) return fail(2, error);
    platform::Services::config = &config_;

    // Saves live where desktop players expect them: $XDG_DATA_HOME/roadbrawl, else ~/.local/share/roadbrawl.
    std::string dataDir = opt_.dataDir.empty() ? DefaultDataDir() : opt_.dataDir;
    if (opt_.dataDir.empty() && opt_.headless) {
        // Scripts and tests never read or change the player's own saves.
        scratchData_ = platform::ScratchFolder::Create("roadbrawl-data", &error);
        if (!scratchData_) return fail(1, error + "; pass --data-dir DIR");
        dataDir = scratchData_->path();
        platform::Log::Info("headless run without --data-dir: saves go to the fresh temporary folder " + dataDir +
                            ", removed at exit");
    }
    if (!MakeDirs(dataDir)) return fail(1, "cannot create the data folder " + dataDir + "; pass --data-dir DIR");
    platform::Log::Info("saves: " + dataDir);
#ifdef RB_HAVE_WEB
    if (!opt_.headless) prefs_ = platform::CreateWebPrefsStore(dataDir + "/prefs.txt");
#endif
    if (!prefs_) prefs_ = std::make_unique<platform::FilePrefsStore>(dataDir + "/prefs.txt");
    platform::Services::prefs = prefs_.get();

    RegisterGameModules(registry_, hooks_);

#ifdef RB_HAVE_DESKTOP
    // `shot FILE` through the offscreen renderer, whose module loads at the first shot.
    if (opt_.headless && ModuleInstalled(platform::kDesktopModuleFile))
        platform::HeadlessBackend::SetShotFunction([](platform::World& w, const std::string& path, std::string* err) {
            const platform::DesktopModule* desktop = Desktop(err);
            return desktop && desktop->shootOffscreen(w, path, err);
        });
#endif
    bool canShoot = platform::HeadlessBackend::CanShoot();

    // HTTP and image decoding for the app-data service. HTTP is polled once per frame, before the
    // frame's behaviours run.
#ifdef __EMSCRIPTEN__
    // The web build links them directly (the browser's fetch or the node stand-in, stb_image).
    http_ = platform::CreatePlatformHttpClient();
    platform::Services::http = http_.get();
    images_ = std::make_unique<platform::NativeImageDecoder>();
#else
    // Both come from the network module, loaded at the first request.
    http_ = MakeLazyHttpClient();
    platform::Services::http = http_.get();
    images_ = MakeLazyImageDecoder();
#endif
    platform::Services::images = images_.get();

    world_ = std::make_unique<platform::World>(assets_, registry_);
    platform::World& world = *world_;
    const uint32_t seed = RunSeed(opt_);
    world.random().Seed(seed);
    platform::Log::Info("seed " + std::to_string(seed));   // --seed N plays the same traffic again
    // The shipped adverts: the simulated ad network, drawn over the scene. Made before the first
    // scene so that its per-frame step sees the pointer before any scene behaviour.
    platform::SimulatedAdNetwork* adNetwork = platform::SimulatedAdNetwork::Create(world, &config_);
    platform::Services::ads = adNetwork;
    platform::Services::rewarded = adNetwork;
    platform::SimulatedAdNetwork::RegisterDriverHooks(hooks_);
    // Known before the window opens, whose backend may start on the first scene's art meanwhile.
    world.SetSceneList({"scenes/home.json", "scenes/race.json"});
    if (opt_.headless) {
        // The portrait view a window of that size would show, so a headless run sees what every
        // other platform draws there.
        const platform::ViewRect view = platform::FitPortraitView(opt_.width ? opt_.width : 1080, opt_.height ? opt_.height : 1920);
        world.camera().screenWidth = view.width;
        world.camera().screenHeight = view.height;
        world.camera().safeArea = platform::InsetsInView(opt_.safeArea, opt_.width ? opt_.width : 1080,
                                                          opt_.height ? opt_.height : 1920, view);
        backend_ = std::make_unique<platform::HeadlessBackend>();
        platform::Services::urls = &headlessUrls_;
    } else {
#ifdef RB_HAVE_DESKTOP
        platform::DesktopOptions d;
        d.width = opt_.width ? opt_.width : 540;
        d.height = opt_.height ? opt_.height : 960;
        d.started = started_;
        const platform::DesktopModule* desktop = Desktop(&error);
        if (desktop) backend_ = desktop->createBackend(d, world, &error);
        if (!backend_) return fail(1, error);
        canShoot = true;
        // A window shows the insets as given, in pixels of its view (--safe-area).
        world.camera().safeArea = opt_.safeArea;
#elif defined(RB_HAVE_WEB)
        backend_ = platform::CreateWebBackend(world, &error);
        if (!backend_) return fail(1, error);
#else
        return fail(1, "this build has no desktop backend; run with --headless");
#endif
    }

    if (!opt_.scriptFile.empty() && !LoadScript(opt_.scriptFile, hooks_, canShoot, &script_, &error)) return fail(2, error);

    if (!opt_.traceFile.empty()) {
        trace_.open(opt_.traceFile, std::ios::out | std::ios::trunc);
        if (!trace_) return fail(1, "cannot write the trace file " + opt_.traceFile);
    }

    if (!world.LoadSceneNow(0, &error)) return fail(1, "cannot load the home scene: " + error);

    // Headless without --duration ends with its script (or after ten seconds without one).
    duration_ = opt_.duration;
    if (!duration_ && opt_.headless && script_.commands.empty()) duration_ = 10.0;

    auto shot = [this](const std::string& file, std::string* msg) { return backend_->Screenshot(*world_, file, msg); };
    player_ = std::make_unique<ScriptPlayer>(
        script_, world, hooks_, [this](const std::string& label) { Snapshot(label); }, shot);
    return true;
}

FrameLoop::~FrameLoop() {
    if (!closed_) {
        platform::Services::prefs = nullptr;
        platform::Services::config = nullptr;
        platform::Services::urls = nullptr;
    }
    platform::Services::ads = nullptr;
    platform::Services::rewarded = nullptr;
    player_.reset();
    world_.reset();
    platform::Services::http = nullptr;
    platform::Services::images = nullptr;
}

bool FrameLoop::Frame() {
    if (!ended_ && !Step()) ended_ = true;
    return !ended_;
}

bool FrameLoop::Step() {
    platform::World& world = *world_;
    std::string error;
    if (duration_ && world.time().realTime() >= *duration_ - 1e-9) return false;
    if (!backend_->BeginFrame(world)) return false;
    double dt = backend_->FrameDelta();
    if (opt_.fixedStep) dt = platform::Time::kFixedStep;
    if (dt > platform::Time::kMaxRealDelta) dt = platform::Time::kMaxRealDelta;
    if (!player_->BeforeFrame(world.time().realTime() + dt, &error)) {
        Complain(error);
        status_ = 2;
        return false;
    }
    http_->Poll();
    world.Step(dt);
    backend_->EndFrame(world, dt);
    if (!world.app().fatalError.empty()) {
        Complain(world.app().fatalError);
        status_ = 1;
        return false;
    }
    if (!player_->AfterFrame(&error)) {
        Complain(error);
        status_ = 1;
        return false;
    }
    if (traceFailed_) return false;
    if (player_->quit() || world.app().quitRequested) return false;
    if (!duration_ && opt_.headless && player_->done()) return false;
    return true;
}

void FrameLoop::Snapshot(const std::string& label) {
    if (!trace_.is_open() || traceFailed_) return;
    errno = 0;
    trace_ << StateObject(*world_, hooks_, label, opt_.headless ? &headlessUrls_ : nullptr) << "\n";
    if (!trace_) TraceFailed();
}

void FrameLoop::TraceFailed() {
    const int err = errno;
    traceFailed_ = true;
    Complain("cannot write the trace file " + opt_.traceFile + " (" + (err ? std::strerror(err) : "write failed") +
             "); the trace is incomplete. Free some space or give another --trace FILE");
    if (status_ == 0) status_ = 1;
}

std::string FrameLoop::State(const std::string& label) {
    return StateObject(*world_, hooks_, label, opt_.headless ? &headlessUrls_ : nullptr);
}

int FrameLoop::Close() {
    if (closed_) return status_;
    closed_ = true;
    ended_ = true;
    Snapshot("exit");
    if (trace_.is_open() && !traceFailed_) {
        errno = 0;
        trace_.close();  // the last buffered lines are written here
        if (trace_.fail()) TraceFailed();
    }
    platform::Services::prefs = nullptr;
    platform::Services::config = nullptr;
    platform::Services::urls = nullptr;
    return status_;
}

}  // namespace rb::app
