#include "app/Driver.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/GameModules.h"
#include "app/Script.h"
#include "app/Trace.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/HeadlessUrlOpener.h"
#include "platform/core/DriverHooks.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/ImageDecoder.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Config.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Services.h"
#include "platform/services/sim/SimulatedAdNetwork.h"
#ifdef RB_HAVE_DESKTOP
#include "platform/backend/sdl/DesktopBackend.h"
#endif

#ifndef RB_ASSET_DIR
#define RB_ASSET_DIR "assets"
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

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/roadbrawl";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/roadbrawl";
    return ".roadbrawl";
}

// Runs one frame's script commands: input before the frame, snapshots and shots after it.
class ScriptPlayer {
public:
    ScriptPlayer(const Script& s, platform::World& w, const platform::DriverHooks& h) : script_(s), world_(w), hooks_(h) {}

    bool done() const { return next_ >= script_.commands.size() && !pendingUp_; }

    // Commands due by the coming frame's real time; false on a runtime script error.
    bool BeforeFrame(double frameTime, std::string* error) {
        due_.clear();
        if (pendingUp_) {
            pendingUp_ = false;
            if (!PointerOn(pendingUpCmd_, false, error)) return false;
        }
        while (next_ < script_.commands.size() && script_.commands[next_].time <= frameTime + 1e-9)
            due_.push_back(&script_.commands[next_++]);
        auto& in = world_.input();
        for (const ScriptCommand* c : due_) {
            const std::string& n = c->name;
            if (n == "down" || n == "up" || n == "move") {
                in.pointer = Fraction(*c);
                if (n == "down") { in.pointerDown = true; in.pointerHeld = true; }
                if (n == "up") { in.pointerUp = true; in.pointerHeld = false; }
            } else if (n == "down-on" || n == "up-on") {
                if (!PointerOn(*c, n == "down-on", error)) return false;
            } else if (n == "tap") {
                if (!PointerOn(*c, true, error)) return false;
                pendingUp_ = true;
                pendingUpCmd_ = *c;
            } else if (n == "back") {
                in.backDown = true;
            } else if (n == "tilt") {
                in.accelX = std::strtof(c->args[0].c_str(), nullptr);
            } else if (n == "quit") {
                quit_ = true;
            } else if (n == "snapshot" || n == "shot") {
                // after the frame
            } else if (const auto* hook = hooks_.FindCommand(n)) {
                std::string msg;
                if (!hook->run(world_, c->args, &msg)) return Fail(*c, msg, error);
            }
        }
        return true;
    }

    template <class SnapshotFn, class ShotFn>
    bool AfterFrame(SnapshotFn snapshot, ShotFn shot, std::string* error) {
        for (const ScriptCommand* c : due_) {
            if (c->name == "snapshot") snapshot(c->args[0]);
            if (c->name == "shot") {
                std::string msg;
                if (!shot(c->args[0], &msg)) return Fail(*c, msg, error);
            }
        }
        return true;
    }

    bool quit() const { return quit_; }

private:
    bool Fail(const ScriptCommand& c, const std::string& msg, std::string* error) {
        *error = script_.file + ":" + std::to_string(c.line) + ": " + msg;
        return false;
    }
    platform::Vec2 Fraction(const ScriptCommand& c) const {
        auto& cam = world_.camera();
        return {std::strtof(c.args[0].c_str(), nullptr) * static_cast<float>(cam.screenWidth),
                std::strtof(c.args[1].c_str(), nullptr) * static_cast<float>(cam.screenHeight)};
    }
    bool PointerOn(const ScriptCommand& c, bool down, std::string* error) {
        auto found = world_.FindNodes(c.args[0], true);
        if (found.empty()) return Fail(c, "no active node named '" + c.args[0] + "'", error);
        if (found.size() > 1) return Fail(c, "more than one active node matches '" + c.args[0] + "'; give a path such as parent/" + c.args[0], error);
        platform::SceneNode* n = found[0];
        if (!n->shape) return Fail(c, "node '" + n->path() + "' has no trigger shape to press", error);
        platform::Vec3 p = n->TransformPoint({n->shape->offset.x, n->shape->offset.y, 0});
        auto& in = world_.input();
        in.pointer = world_.camera().WorldToScreen(p);
        if (down) { in.pointerDown = true; in.pointerHeld = true; }
        else { in.pointerUp = true; in.pointerHeld = false; }
        return true;
    }

    const Script& script_;
    platform::World& world_;
    const platform::DriverHooks& hooks_;
    size_t next_ = 0;
    std::vector<const ScriptCommand*> due_;
    bool pendingUp_ = false;
    ScriptCommand pendingUpCmd_;
    bool quit_ = false;
};

}  // namespace

int Run(const Options& opt) {
    if (opt.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    std::string assetDir = opt.assetDir.empty() ? RB_ASSET_DIR : opt.assetDir;
    platform::AssetCatalog assets(assetDir);

    platform::Config config;
    std::string error;
    {
        std::ifstream probe(assets.Path("config.json"));
        if (!probe) {
            std::fprintf(stderr, "roadbrawl: %s: the shipped configuration is missing (rebuild, or pass --assets DIR)\n",
                         assets.Path("config.json").c_str());
            return 1;
        }
    }
    if (!config.Load(assets.Path("config.json"), opt.configFile, &error)) {
        std::fprintf(stderr, "roadbrawl: %s\n", error.c_str());
        return 2;
    }
    platform::Services::config = &config;

    std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
#ifdef RB_HAVE_DESKTOP
    // Windowed runs keep preferences in SDL's per-user folder.
    if (opt.dataDir.empty() && !opt.headless)
        if (std::string sdlDir = platform::DesktopPreferencesPath(); !sdlDir.empty()) dataDir = sdlDir;
#endif
    if (!MakeDirs(dataDir)) {
        std::fprintf(stderr, "roadbrawl: cannot create the data folder %s; pass --data-dir DIR\n", dataDir.c_str());
        return 1;
    }
    platform::FilePrefsStore prefs(dataDir + "/prefs.txt");
    platform::Services::prefs = &prefs;

    platform::BehaviourRegistry registry;
    platform::DriverHooks& hooks = platform::DriverHooks::Instance();
    RegisterGameModules(registry, hooks);

    std::unique_ptr<platform::Backend> backend;
    platform::HeadlessUrlOpener headlessUrls;
#ifdef RB_HAVE_DESKTOP
    if (opt.headless) platform::InstallOffscreenShots();   // `shot FILE` through the offscreen renderer
#endif
    bool canShoot = platform::HeadlessBackend::CanShoot();

    // HTTP and image decoding for the app-data service: HTTP is polled once per frame, before the frame's behaviours run.
    // Declared before the world so that it outlives every routine that holds a request.
    platform::CurlHttpClient http;
    platform::Services::http = &http;
    platform::NativeImageDecoder images;
    platform::Services::images = &images;
    struct HttpSlotReset {
        ~HttpSlotReset() {
            platform::Services::http = nullptr;
            platform::Services::images = nullptr;
        }
    } httpSlotReset;

    platform::World world(assets, registry);
    world.random().Seed(opt.seed);
    // The shipped adverts: the simulated ad network, drawn over the scene. Made before the first
    // scene so that its per-frame step sees the pointer before any scene behaviour.
    platform::SimulatedAdNetwork* adNetwork = platform::SimulatedAdNetwork::Create(world, &config);
    platform::Services::ads = adNetwork;
    platform::Services::rewarded = adNetwork;
    struct AdSlotsReset {
        ~AdSlotsReset() { platform::Services::ads = nullptr; platform::Services::rewarded = nullptr; }
    } adSlotsReset;
    platform::SimulatedAdNetwork::RegisterDriverHooks(hooks);
    if (opt.headless) {
        world.camera().screenWidth = opt.width ? opt.width : 1080;
        world.camera().screenHeight = opt.height ? opt.height : 1920;
        backend = std::make_unique<platform::HeadlessBackend>();
        platform::Services::urls = &headlessUrls;
    } else {
#ifdef RB_HAVE_DESKTOP
        platform::DesktopOptions d;
        d.width = opt.width ? opt.width : 540;
        d.height = opt.height ? opt.height : 960;
        backend = platform::CreateDesktopBackend(d, world, &error);
        if (!backend) {
            std::fprintf(stderr, "roadbrawl: %s\n", error.c_str());
            return 1;
        }
        canShoot = true;
#else
        std::fprintf(stderr, "roadbrawl: this build has no desktop backend; run with --headless\n");
        return 1;
#endif
    }

    Script script;
    if (!opt.scriptFile.empty() && !LoadScript(opt.scriptFile, hooks, canShoot, &script, &error)) {
        std::fprintf(stderr, "roadbrawl: %s\n", error.c_str());
        return 2;
    }

    std::ofstream trace;
    if (!opt.traceFile.empty()) {
        trace.open(opt.traceFile, std::ios::out | std::ios::trunc);
        if (!trace) {
            std::fprintf(stderr, "roadbrawl: cannot write the trace file %s\n", opt.traceFile.c_str());
            return 1;
        }
    }
    const platform::HeadlessUrlOpener* traceUrls = opt.headless ? &headlessUrls : nullptr;
    auto snapshot = [&](const std::string& label) {
        if (trace) trace << StateObject(world, hooks, label, traceUrls) << "\n";
    };

    world.SetSceneList({"scenes/home.json", "scenes/race.json"});
    if (!world.LoadSceneNow(0, &error)) {
        std::fprintf(stderr, "roadbrawl: cannot load the home scene: %s\n", error.c_str());
        return 1;
    }

    // Headless without --duration ends with its script (or after ten seconds without one).
    std::optional<double> duration = opt.duration;
    if (!duration && opt.headless && script.commands.empty()) duration = 10.0;

    ScriptPlayer player(script, world, hooks);
    int status = 0;
    while (true) {
        if (duration && world.time().realTime() >= *duration - 1e-9) break;
        if (!backend->BeginFrame(world)) break;
        double dt = backend->FrameDelta();
        if (dt > platform::Time::kMaxRealDelta) dt = platform::Time::kMaxRealDelta;
        if (!player.BeforeFrame(world.time().realTime() + dt, &error)) {
            std::fprintf(stderr, "roadbrawl: %s\n", error.c_str());
            status = 2;
            break;
        }
        http.Poll();
        world.Step(dt);
        backend->EndFrame(world, dt);
        if (!world.app().fatalError.empty()) {
            std::fprintf(stderr, "roadbrawl: %s\n", world.app().fatalError.c_str());
            status = 1;
            break;
        }
        auto shot = [&](const std::string& file, std::string* msg) { return backend->Screenshot(world, file, msg); };
        if (!player.AfterFrame(snapshot, shot, &error)) {
            std::fprintf(stderr, "roadbrawl: %s\n", error.c_str());
            status = 1;
            break;
        }
        if (player.quit() || world.app().quitRequested) break;
        if (!duration && opt.headless && player.done()) break;
    }
    snapshot("exit");
    if (trace) trace.flush();
    platform::Services::prefs = nullptr;
    platform::Services::config = nullptr;
    platform::Services::urls = nullptr;
    return status;
}

}  // namespace rb::app
