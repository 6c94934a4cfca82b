// rb_soak SEED SECONDS: plays the headless game for SECONDS of game time with random input drawn
// from SEED (taps on whatever can be pressed, held halves of the screen, back keys, tilts, advert
// outcomes, app-data fetches from a loopback server, house-ads) and checks after every frame that
// fuel and coins never go negative, that the score is never above the best at a game over and
// that every node stays at a finite place; at the end, that the saved progress reads back as the
// final values, also across restarts. The same seed plays the same runs, and each run keeps its
// replay (run-N.replay) for `roadbrawl --replay`. Built under the sanitizers (tools/soak.sh).
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Options.h"
#include "platform/core/DriverHooks.h"
#include "platform/base/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Services.h"
#include "state/GameParams.h"
#include "support/TestHttpServer.h"

namespace fs = std::filesystem;
using rb::GameParams;

namespace {

// The saved progress as the game holds it.
struct Progress {
    int coin, bestScore, controlType;
    bool sound, doRated;
    static Progress Now() {
        return {GameParams::coin, GameParams::bestScore, GameParams::controlType, GameParams::sound, GameParams::doRated};
    }
    void Restore() const {
        GameParams::coin = coin;
        GameParams::bestScore = bestScore;
        GameParams::controlType = controlType;
        GameParams::sound = sound;
        GameParams::doRated = doRated;
    }
    std::string Differences(const Progress& o) const {
        std::string d;
        auto cmp = [&](const char* name, long a, long b) {
            if (a != b) d += std::string(d.empty() ? "" : ", ") + name + " " + std::to_string(a) + " saved as " + std::to_string(b);
        };
        cmp("coin", coin, o.coin);
        cmp("bestScore", bestScore, o.bestScore);
        cmp("controlType", controlType, o.controlType);
        cmp("sound", sound, o.sound);
        cmp("doRated", doRated, o.doRated);
        return d;
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The random player: one step a frame, called through a script command so that its input lands
// where the script's own does (after the backend's input, before the frame).
class Player {
public:
    explicit Player(std::uint32_t seed) : rng_(seed) {}
    // Where the game commands it runs are told, for the run's replay.
    void RecordHooksWith(std::function<void(const std::string&, const std::vector<std::string>&)> record) {
        recordHook_ = std::move(record);
    }

    bool Step(platform::World& world, std::string* error) {
        ++frames_;
        if (!Check(world, error)) return false;
        auto& in = world.input();
        if (holdFrames_ > 0 && --holdFrames_ == 0) {
            in.pointerUp = true;
            in.pointerHeld = false;
            return true;
        }
        if (holdFrames_ > 0) return true;
        const int roll = Uniform(0, 999);
        if (roll < 150) {
            Tap(world);
        } else if (roll < 230) {
            // A finger held on one half of the screen for up to four seconds (touch steering into a wall).
            in.pointer = {Uniform(0, 1) ? 0.85f * world.camera().screenWidth : 0.15f * world.camera().screenWidth,
                          0.6f * world.camera().screenHeight};
            in.pointerDown = in.pointerHeld = true;
            holdFrames_ = Uniform(2, 240);
            ++counts_.holds;
        } else if (roll < 240) {
            in.backDown = true;
            ++counts_.backs;
        } else if (roll < 280) {
            // Mostly ordinary tilts, sometimes the extremes a sensor can report.
            in.accelX = Uniform(0, 9) == 0 ? std::uniform_real_distribution<float>(-16, 16)(rng_)
                                           : std::uniform_real_distribution<float>(-2, 2)(rng_);
            ++counts_.tilts;
        } else if (roll < 295) {
            static const char* kVideo[] = {"finished", "skipped", "failed", "unavailable"};
            Hook(world, "video", {kVideo[Uniform(0, 3)]});
            ++counts_.adverts;
        } else if (roll < 302) {
            Hook(world, "interstitial", {Uniform(0, 1) ? "loads" : "fails"});
            ++counts_.adverts;
        } else if (roll < 320) {
            Hook(world, "close-ad", {});
            ++counts_.adverts;
        } else if (roll < 326) {
            if (Hook(world, "fetch-appdata", {})) ++counts_.fetches;
        } else if (roll < 329) {
            Hook(world, "house-ad", {});
            ++counts_.adverts;
        }
        return true;
    }

    // Fuel and coins never negative; no score above the best once a run is over; every node finite.
    bool Check(platform::World& world, std::string* error) {
        std::string what;
        if (GameParams::seconds < 0) what = "fuel is " + std::to_string(GameParams::seconds);
        else if (GameParams::coin < 0) what = "coins are " + std::to_string(GameParams::coin);
        else if (GameParams::isGameOver && GameParams::score > GameParams::bestScore)
            what = "score " + std::to_string(GameParams::score) + " is above the best " + std::to_string(GameParams::bestScore) +
                   " at a game over";
        for (const auto& n : world.nodes()) {
            const platform::Vec3 p = n->localPosition;
            if (what.empty() && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)))
                what = "node '" + n->path() + "' is at a non-finite position";
        }
        if (GameParams::isGameOver && !wasOver_) ++counts_.gameOvers;
        wasOver_ = GameParams::isGameOver;
        if (world.activeSceneIndex() == 1) ++counts_.raceFrames;
        if (what.empty()) return true;
        *error = "invariant broken after frame " + std::to_string(frames_ - 1) + ": " + what;
        return false;
    }

    long frames() const { return frames_; }
    std::string Summary() const {
        return std::to_string(frames_) + " frames (" + std::to_string(counts_.raceFrames) + " racing), " +
               std::to_string(counts_.taps) + " taps, " + std::to_string(counts_.holds) + " holds, " +
               std::to_string(counts_.backs) + " back keys, " + std::to_string(counts_.tilts) + " tilts, " +
               std::to_string(counts_.adverts) + " advert commands, " + std::to_string(counts_.fetches) + " fetches, " +
               std::to_string(counts_.gameOvers) + " game overs";
    }

private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // Presses something that can be pressed now: mostly a button (a name ending in "Bt"), else
    // any active trigger shape. The release comes in the next frame.
    void Tap(platform::World& world) {
        std::vector<platform::SceneNode*> buttons, shapes;
        for (const auto& n : world.nodes()) {
            if (!n->shape || !n->shape->enabled || n->destroyed() || !n->activeInHierarchy()) continue;
            shapes.push_back(n.get());
            if (n->name.size() > 2 && n->name.compare(n->name.size() - 2, 2, "Bt") == 0) buttons.push_back(n.get());
        }
        const auto& pool = !buttons.empty() && Uniform(0, 4) != 0 ? buttons : shapes;
        if (pool.empty()) return;
        platform::SceneNode* n = pool[static_cast<size_t>(Uniform(0, static_cast<int>(pool.size()) - 1))];
        auto& in = world.input();
        in.pointer = world.camera().WorldToScreen(n->TransformPoint({n->shape->offset.x, n->shape->offset.y, 0}));
        in.pointerDown = in.pointerHeld = true;
        holdFrames_ = 1;
        ++counts_.taps;
    }

    // Runs one of the game's own script commands; a refusal (no service in this scene) is no fault.
    bool Hook(platform::World& world, const char* name, std::vector<std::string> args) {
        const auto* cmd = platform::DriverHooks::Instance().FindCommand(name);
        std::string ignored;
        if (recordHook_) recordHook_(name, args);
        return cmd && cmd->run(world, args, &ignored);
    }

    std::mt19937 rng_;
    std::function<void(const std::string&, const std::vector<std::string>&)> recordHook_;
    long frames_ = 0;
    int holdFrames_ = 0;
    bool wasOver_ = false;
    struct {
        long taps = 0, holds = 0, backs = 0, tilts = 0, adverts = 0, fetches = 0, gameOvers = 0, raceFrames = 0;
    } counts_;
};

// The promotion server on loopback: each app-data request gets the next of a few documents
// (promotions with good, broken and missing images; an upgrade redirect; broken JSON; errors).
void Serve(rb::test::TestHttpServer& server) {
    static std::atomic<int> requests{0};
    const std::string image = ReadFile(std::string(RB_ART_MASTER_DIR) + "/coin_badge.png");
    server.Reply("/img/good.png", 200, image, {"Content-Type: image/png"});
    server.Reply("/img/broken.png", 200, image.substr(0, image.size() / 2), {"Content-Type: image/png"});
    const std::string base = server.Url("/img/");
    const auto app = [&](const char* package, const char* img) {
        return std::string(R"({"packageName": ")") + package + R"(", "imgUrl": ")" + base + img + R"(", "appName": "A", "adType": "x"})";
    };
    std::vector<std::pair<int, std::string>> docs = {
        {200, R"({"redirectCode": 0, "currentVersionCode": 1, "promotionEnabled": 1, "promotionApps": {"interstitial": )" +
                  app("com.example.one", "good.png") + R"(, "icon1": )" + app("com.example.two", "broken.png") +
                  R"(, "icon2": )" + app("com.example.three", "missing.png") + R"(, "icon3": )" +
                  app("com.example.four", "good.png") + "}}"},
        {200, R"({"redirectCode": 1, "currentVersionCode": 99, "redirectUrl": "market://details?id=com.example.new", "redirectDesc": "Update"})"},
        {200, R"({"redirectCode": "x", "promotionApps": [1, 2]})"},
        {200, "{not json"},
        {500, "server error"},
        {404, ""},
    };
    server.Handle("/motorlane/appdata", [docs](rb::test::HttpConnection& c) {
        const auto& [status, body] = docs[static_cast<size_t>(requests++) % docs.size()];
        c.Send(rb::test::TestHttpServer::Response(status, body, {"Content-Type: application/json"}));
    });
}

// One run of the game in this process, as a player starts it: the saved progress of the runs
// before it is loaded from the data folder; at its end it must read back as the final values.
int PlayOnce(unsigned long seed, int run, double seconds, const fs::path& dir) {
    const Progress initial = Progress::Now();  // this fresh process's values, before the game loads any
    std::vector<std::string> log;  // the game's log, shown only when the run fails
    platform::Log::SetSink([&log](platform::LogLevel, const std::string& line) {
        log.push_back(line);
        if (log.size() > 40) log.erase(log.begin());
    });
    Player player(static_cast<std::uint32_t>(seed * 1000 + static_cast<unsigned long>(run)));
    platform::World* lastWorld = nullptr;
    platform::DriverHooks::Instance().AddCommand("soak", 0, [&](platform::World& w, const std::vector<std::string>&, std::string* error) {
        lastWorld = &w;
        return player.Step(w, error);
    });
    // The run's replay holds what the player did, not the command that makes it up.
    platform::DriverHooks::Instance().DontRecord("soak");

    rb::app::Options opt;
    opt.headless = true;
    opt.seed = static_cast<std::uint32_t>(seed * 1000 + static_cast<unsigned long>(run));
    opt.duration = seconds;
    opt.dataDir = (dir / "data").string();
    opt.assetDir = RB_ASSET_DIR;   // this program does not sit beside the assets
    opt.configFile = (dir / "config.json").string();
    opt.scriptFile = (dir / "soak.txt").string();
    opt.recordFile = (dir / ("run-" + std::to_string(run) + ".replay")).string();
    int status = 0;
    std::string failure;
    if (auto loop = rb::app::FrameLoop::Open(opt, &status)) {
        player.RecordHooksWith(
            [&loop](const std::string& name, const std::vector<std::string>& args) { loop->RecordCommand(name, args); });
        while (loop->Frame()) {}
        std::string error;
        if (lastWorld && !player.Check(*lastWorld, &error)) failure = error;
        status = loop->Close();
    } else {
        failure = "the game did not start (status " + std::to_string(status) + ")";
    }
    if (failure.empty() && status != 0) failure = "the run ended with status " + std::to_string(status);
    if (failure.empty()) {
        // What the next start reads: a fresh process's values with the saved progress loaded over
        // them the way the game loads it.
        const Progress final = Progress::Now();
        initial.Restore();
        platform::FilePrefsStore saved((dir / "data" / "prefs.txt").string());
        platform::Services::prefs = &saved;
        GameParams::GetSaveData();
        platform::Services::prefs = nullptr;
        const std::string diff = final.Differences(Progress::Now());
        if (!diff.empty()) failure = "the saved progress is not the final one: " + diff;
    }
    platform::Log::SetSink(nullptr);
    std::printf("played %ld frames\n", player.frames());
    if (failure.empty()) {
        std::printf("run %d: %s\n", run, player.Summary().c_str());
        return 0;
    }
    for (const std::string& line : log) std::fprintf(stderr, "  log: %s\n", line.c_str());
    std::fprintf(stderr, "run %d: FAILED: %s\n  %s\n", run, failure.c_str(), player.Summary().c_str());
    std::fprintf(stderr, "  this run alone: roadbrawl --headless --replay %s --assets %s\n", opt.recordFile.c_str(), RB_ASSET_DIR);
    return 1;
}

}  // namespace

// rb_soak SEED SECONDS plays runs one after another, each in a fresh process (a quit from the
// exit dialog ends a run; the next one starts as the player would start the game again), until
// SECONDS of game time are played. rb_soak --run SEED RUN SECONDS DIR is one such run.
int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--run")
        return PlayOnce(std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]), std::strtod(argv[4], nullptr), argv[5]);

    char* end = nullptr;
    const unsigned long seed = argc == 3 ? std::strtoul(argv[1], &end, 10) : 0;
    const double seconds = argc == 3 && end && *end == '\0' ? std::strtod(argv[2], &end) : 0;
    if (argc != 3 || !end || *end != '\0' || !(seconds > 0)) {
        std::fprintf(stderr, "usage: rb_soak SEED SECONDS   (SECONDS of game time, the same seed plays the same runs)\n");
        return 2;
    }
    char dirTemplate[] = "/tmp/rb_soak_XXXXXX";
    if (!::mkdtemp(dirTemplate)) {
        std::perror("rb_soak: cannot make a temporary folder");
        return 1;
    }
    const fs::path dir = dirTemplate;
    rb::test::TestHttpServer server;
    Serve(server);
    std::ofstream(dir / "config.json") << R"({"promotionServer": "http://127.0.0.1:)" << server.Port()
                                       << R"(", "simulatedAds": {"videoSeconds": 2, "interstitialLoadSeconds": 0.5}})";
    {
        std::ofstream script(dir / "soak.txt");
        for (long frame = 0; frame < static_cast<long>(seconds * 60) + 1; ++frame)
            script << std::max(0.0, frame / 60.0 - 0.001) << " soak\n";
    }

    const std::string self = fs::read_symlink("/proc/self/exe").string();
    long played = 0;  // frames of all runs so far
    bool failed = false;
    int run = 0;
    for (; played < static_cast<long>(seconds * 60) && !failed; ++run) {
        const double left = seconds - static_cast<double>(played) / 60.0;
        const std::string cmd = "'" + self + "' --run " + std::to_string(seed) + " " + std::to_string(run) + " " +
                                std::to_string(left) + " '" + dir.string() + "'";
        FILE* child = ::popen(cmd.c_str(), "r");
        if (!child) {
            std::perror("rb_soak: cannot start a run");
            return 1;
        }
        char line[4096];
        long frames = 0;
        while (std::fgets(line, sizeof line, child)) {
            if (std::sscanf(line, "played %ld frames", &frames) != 1) std::fputs(line, stdout);
        }
        const int raw = ::pclose(child);
        failed = !(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
        played += std::max(frames, 1L);
    }
    if (failed) {
        std::fprintf(stderr,
                     "soak seed %lu: FAILED in run %d (files kept in %s); replay: tools/soak.sh %lu %g, or that run alone: "
                     "roadbrawl --headless --replay %s/run-%d.replay\n",
                     seed, run - 1, dir.c_str(), seed, seconds, dir.c_str(), run - 1);
        return 1;
    }
    std::printf("soak seed %lu: ok, %g s of game time in %d runs\n", seed, seconds, run);
    if (std::getenv("RB_SOAK_KEEP")) {
        // Each run's replay (run-N.replay) stays, for a check that they play back.
        std::printf("soak: runs kept in %s\n", dir.c_str());
        return 0;
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
