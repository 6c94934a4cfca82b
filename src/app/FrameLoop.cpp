#include "app/FrameLoop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <ctime>
#include <sstream>
#include <cstdio>
#include <cstring>

#include "app/AssetLocation.h"
#include "app/BuildVersion.h"
#include "app/GameModules.h"
#include "app/Platform.h"
#include "app/ReplayFile.h"
#include "app/ReplayHttp.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ScriptPlayer.h"
#include "app/Trace.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/DriverHooks.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/render/ViewLayout.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageDecoderService.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/ScratchFolder.h"
#include "platform/services/Services.h"
#include "platform/behaviours/SimulatedAdNetwork.h"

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

// Prints the driver's message for a failure.
void Complain(const std::string& message) { std::fprintf(stderr, "roadbrawl: %s\n", message.c_str()); }

// The whole text of a file; empty when it cannot be read.
std::optional<std::string> FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A session that crashes still leaves its replay: the recorder and where it goes, for the handler.
const ReplayRecorder* g_crashRecorder = nullptr;
char g_crashPath[4096];
char g_crashFolder[4096];
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
struct sigaction g_beforeCrash[std::size(kCrashSignals)];

void WriteReplayOnCrash(int sig, siginfo_t* info, void*) {
    if (g_crashRecorder) {
        if (g_crashFolder[0]) ::mkdir(g_crashFolder, 0755);
        const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            g_crashRecorder->WriteCut(fd);
            ::close(fd);
            const char note[] = "roadbrawl: crashed; the session's replay is in ";
            [[maybe_unused]] ssize_t n = ::write(2, note, sizeof note - 1);
            n = ::write(2, g_crashPath, std::strlen(g_crashPath));
            n = ::write(2, "\n", 1);
        }
        g_crashRecorder = nullptr;
    }
    // Whatever handled the signal before (the default, or a sanitizer's report) handles it now: a
    // fault comes again when this returns; a signal that was sent (abort, kill) is raised again.
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == sig) sigaction(sig, &g_beforeCrash[i], nullptr);
    if (sig == SIGABRT || !info || info->si_code <= 0) std::raise(sig);
}

void WatchForCrash(const ReplayRecorder* recorder, const std::string& path, const std::string& folder) {
    if (path.size() >= sizeof g_crashPath || folder.size() >= sizeof g_crashFolder) return;
    std::strcpy(g_crashPath, path.c_str());
    std::strcpy(g_crashFolder, folder.c_str());
    g_crashRecorder = recorder;
    static bool installed = false;   // once a process: what was there before stays the one to hand on to
    if (installed) return;
    installed = true;
    struct sigaction act {};
    act.sa_sigaction = WriteReplayOnCrash;
    act.sa_flags = SA_SIGINFO;
    sigemptyset(&act.sa_mask);
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &act, &g_beforeCrash[i]);
}

// A fresh name in the data folder's replays/ for a session saved now.
std::string ReplayNameNow(const std::string& dataDir, const char* kind) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return dataDir + "/replays/" + kind + "-" + stamp + ".replay";
}

// The atlas set for a view of that height (or --art's: the browser's page always names the set
// it fetched for its canvas), before anything asks for art.
void ChooseArt(platform::AssetCatalog& assets, const Options& options, int viewHeight) {
    assets.UseArtSet(options.art.value_or(platform::ArtSetForView(viewHeight)));
    platform::Log::Info(std::string("art: the ") + platform::ArtSetName(assets.artSet()) + "-size atlas pages");
}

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
    if (!opt_.replayFile.empty()) {
        int code = 0;
        if (!SetUpReplay(&error, &code)) return fail(code, error);
    }
    if (assets_.root().empty())
        return fail(1, "cannot find the game's assets (looked in " + assetsLooked_ + "); reinstall, or pass --assets DIR");
    {
        std::ifstream probe(assets_.Path("config.json"));
        if (!probe)
            return fail(1, assets_.Path("config.json") + ": the shipped configuration is missing (rebuild, or pass --assets DIR)");
    }
    if (!config_.Load(assets_.Path("config.json"), opt_.configFile, &error)) return fail(2, error);
    platform::Services::config = &config_;

    // Saves live where the platform keeps them (the desktop: $XDG_DATA_HOME/roadbrawl).
    std::string dataDir = opt_.dataDir.empty() ? ThisPlatform().DefaultDataDir() : opt_.dataDir;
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
    dataDir_ = dataDir;
    if (replay_ && replay_->prefs) {
        std::ofstream prefsFile(dataDir + "/prefs.txt", std::ios::binary | std::ios::trunc);
        prefsFile << *replay_->prefs;
        if (!prefsFile.flush()) return fail(1, "cannot write the replay's saved progress into " + dataDir);
    }
    // The saved progress as the session starts, for its recording.
    const std::optional<std::string> prefsAtStart = FileText(dataDir + "/prefs.txt");
    prefs_ = ThisPlatform().OpenPrefs(dataDir + "/prefs.txt", opt_.headless);
    platform::Services::prefs = prefs_.get();

    RegisterGameModules(registry_, hooks_);

    // `shot FILE` in a headless run: the platform's offscreen renderer, where it has one.
    if (opt_.headless)
        if (platform::HeadlessBackend::ShotFunction shoot = ThisPlatform().HeadlessShot())
            platform::HeadlessBackend::SetShotFunction(std::move(shoot));
    bool canShoot = platform::HeadlessBackend::CanShoot();

    // HTTP and image decoding for the app-data service. HTTP is polled once per frame, before the
    // frame's behaviours run.
    http_ = ThisPlatform().MakeHttpClient();
    platform::Services::http = http_.get();
    images_ = ThisPlatform().MakeImageDecoder();
    // A replay answers every request from its file, in the frames they were answered in.
    auto frameNumber = [this] { return world_ ? world_->time().frameCount() : 0L; };
    if (replay_) {
        http_ = std::make_unique<ReplayHttpClient>(*replay_, frameNumber);
        platform::Services::http = http_.get();
    }
    platform::Services::images = images_.get();

    {
        // The view this session starts with (the window's, the headless screen's, the replay's);
        // the browser's page names the set for its canvas with --art.
        const int w = replay_ ? replay_->viewWidth : opt_.width ? opt_.width : opt_.headless ? 1080 : 540;
        const int h = replay_ ? replay_->viewHeight : opt_.height ? opt_.height : opt_.headless ? 1920 : 960;
        ChooseArt(assets_, opt_, platform::FitPortraitView(w, h).height);
    }
    world_ = std::make_unique<platform::World>(assets_, registry_);
    platform::World& world = *world_;
    seed_ = RunSeed(opt_);
    world.random().Seed(seed_);
    platform::Log::Info("seed " + std::to_string(seed_));   // --seed N plays the same traffic again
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
        PlatformWindow window = ThisPlatform().OpenWindow(opt_, started_, world, &error);
        if (!window.backend) return fail(1, error);
        backend_ = std::move(window.backend);
        canShoot = window.canShoot;
    }

    if (!opt_.scriptFile.empty() && !LoadScript(opt_.scriptFile, hooks_, canShoot, &script_, &error)) return fail(2, error);
    if (replay_) {
        world.camera().screenWidth = replay_->viewWidth;
        world.camera().screenHeight = replay_->viewHeight;
        world.camera().safeArea = replay_->safeArea;
    }
    // Windowed sessions always keep their recording (F9 saves it); headless ones with --record.
    if (!replay_ && (!opt_.headless || !opt_.recordFile.empty())) {
        StartRecording(prefsAtStart.value_or(std::string()));
        http_ = std::make_unique<RecordingHttpClient>(std::move(http_), *recorder_, frameNumber);
        platform::Services::http = http_.get();
    }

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
    if (recorder_)
        player_->SetCommandListener(
            [this](const std::string& name, const std::vector<std::string>& args) { RecordCommand(name, args); });
    if (replay_) {
        duration_.reset();  // the replay's frames set its length
        replayPlayer_ = std::make_unique<ReplayPlayer>(*replay_, world, hooks_);
    }
    return true;
}

bool FrameLoop::SetUpReplay(std::string* error, int* code) {
    *code = 2;
    replay_ = std::make_unique<Replay>();
    if (!ReadReplayFile(opt_.replayFile, replay_.get(), error)) return false;
    if (replay_->build != kBuildVersion) {
        *error = opt_.replayFile + ": this replay was made by Road Brawl " + replay_->build + "; this is " + kBuildVersion +
                 ", which cannot play it back. Replay it with a build of " + replay_->build;
        return false;
    }
    // Played in a fresh data folder with the recorded progress, the recorded settings and seed.
    *code = 1;
    scratchData_ = platform::ScratchFolder::Create("roadbrawl-replay", error);
    if (!scratchData_) return false;
    opt_.dataDir = scratchData_->path();
    if (replay_->config) {
        opt_.configFile = scratchData_->path() + "/config.json";
        std::ofstream configFile(opt_.configFile, std::ios::binary | std::ios::trunc);
        configFile << *replay_->config;
        if (!configFile.flush()) {
            *error = "cannot write the replay's settings into " + scratchData_->path();
            return false;
        }
    }
    opt_.seed = replay_->seed;
    if (!opt_.headless) {
        opt_.width = replay_->viewWidth;
        opt_.height = replay_->viewHeight;
    }
    platform::Log::Info("replay: " + opt_.replayFile + ", " + std::to_string(replay_->frames) + " frames recorded by " +
                        replay_->build);
    return true;
}

void FrameLoop::StartRecording(const std::string& prefsText) {
    ReplayStart start;
    start.build = kBuildVersion;
    start.seed = seed_;
    start.viewWidth = world_->camera().screenWidth;
    start.viewHeight = world_->camera().screenHeight;
    start.safeArea = world_->camera().safeArea;
    if (!opt_.configFile.empty()) start.config = FileText(opt_.configFile);
    if (!prefsText.empty()) start.prefs = prefsText;
    recorder_ = std::make_unique<ReplayRecorder>(start);
    world_->SetPauseListener([this](bool paused) { recorder_->Pause(paused); });
    const std::string crashPath = opt_.recordFile.empty() ? ReplayNameNow(dataDir_, "crash") : opt_.recordFile;
    WatchForCrash(recorder_.get(), crashPath, opt_.recordFile.empty() ? dataDir_ + "/replays" : std::string());
}

void FrameLoop::RecordCommand(const std::string& name, const std::vector<std::string>& args) {
    const platform::DriverHooks::CommandSlot* slot = hooks_.FindCommand(name);
    if (recorder_ && slot && slot->recorded) recorder_->Command(name, args);
}

std::string FrameLoop::Recording() {
    return recorder_ ? recorder_->Text(StateObject(*world_, hooks_, "exit", nullptr)) : std::string();
}

bool FrameLoop::SaveRecording(const std::string& path, std::string* error) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Recording();
    out.close();
    if (out.fail()) {
        *error = "cannot write the replay " + path + " (" + (errno ? std::strerror(errno) : "write failed") +
                 "); free some space or give another --record FILE";
        return false;
    }
    return true;
}

void FrameLoop::SaveRecordingNow() {
    std::string error;
    const std::string path = ReplayNameNow(dataDir_, "session");
    if (!MakeDirs(dataDir_ + "/replays") || !SaveRecording(path, &error)) {
        platform::Log::Warning("replay: " + (error.empty() ? "cannot create " + dataDir_ + "/replays" : error));
        return;
    }
    platform::Log::Info("replay: saved the session so far (" + std::to_string(recorder_->frames()) + " frames) to " + path +
                        "; attach it to a bug report");
}

FrameLoop::~FrameLoop() {
    if (recorder_ && g_crashRecorder == recorder_.get()) g_crashRecorder = nullptr;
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
    // A real clock's step in whole microseconds: far finer than its jitter, and short in a replay.
    else if (!opt_.headless) dt = std::round(dt * 1e6) / 1e6;
    if (dt > platform::Time::kMaxRealDelta) dt = platform::Time::kMaxRealDelta;
    if (replayPlayer_) {
        if (!replayPlayer_->BeforeFrame(&dt)) return false;
    } else if (!player_->BeforeFrame(world.time().realTime() + dt, &error)) {
        Complain(error);
        status_ = 2;
        return false;
    }
    if (recorder_)
        recorder_->BeforeFrame(world.input(), world.camera().screenWidth, world.camera().screenHeight, world.camera().safeArea, dt);
    http_->Poll();
    world.Step(dt);
    if (recorder_) recorder_->AfterFrame(world, hooks_);
    if (replayPlayer_) replayPlayer_->AfterFrame();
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
    if (world.app().saveRecordingRequested) {
        world.app().saveRecordingRequested = false;
        if (recorder_) SaveRecordingNow();
    }
    if (player_->quit() || world.app().quitRequested) return false;
    if (replayPlayer_) return true;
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

int FrameLoop::SceneIndex() const { return world_->activeSceneIndex(); }

int FrameLoop::Close() {
    if (closed_) return status_;
    closed_ = true;
    ended_ = true;
    Snapshot("exit");
    if (replayPlayer_) {
        std::string message;
        const int replayStatus = replayPlayer_->Finish(StateObject(*world_, hooks_, "exit", nullptr), &message);
        if (const auto* http = dynamic_cast<const ReplayHttpClient*>(http_.get()); http && !http->mismatch().empty())
            message += " (HTTP: " + http->mismatch() + ")";
        if (replayStatus == 0) platform::Log::Info(message);
        else Complain(message);
        if (status_ == 0) status_ = replayStatus;
    }
    if (recorder_ && !opt_.recordFile.empty()) {
        std::string error;
        if (SaveRecording(opt_.recordFile, &error)) {
            platform::Log::Info("replay: the session (" + std::to_string(recorder_->frames()) + " frames) is in " + opt_.recordFile);
        } else {
            Complain(error);
            if (status_ == 0) status_ = 1;
        }
    }
    g_crashRecorder = nullptr;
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
