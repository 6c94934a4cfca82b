// The browser page's entry: the driver's set-up, then one frame per animation callback
// (emscripten_set_main_loop); main returns at once and the page keeps running. The page can end
// the game (another tab took the saves) and start it afresh in place (Play again, Play here).
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Options.h"
#include "platform/base/Log.h"
#include "platform/services/Config.h"

namespace {

std::unique_ptr<rb::app::FrameLoop> g_loop;
std::string g_state;

// Stops the frames and lets the whole game go (its sound, its canvas context, its input); the
// exit status of the run.
int EndGame() {
    if (!g_loop) return 0;
    emscripten_cancel_main_loop();
    const int status = g_loop->Close();
    g_loop.reset();
    return status;
}

// The web build id, stamped over the zeros after linking (tools/package_web.py); the page's js
// carries the same one, so a page can tell that its js and wasm came from one build.
const char kWebBuild[] = "rb-web-build:0000000000000000";

// Where the page puts the deployment's settings.json before main (web/deploy.js).
constexpr const char* kDeploySettings = "/settings.json";

// The deployment's settings apply as --config does, when the file is there and reads as settings;
// a bad file is reported on the console and the shipped settings are played instead.
void ApplyDeploySettings(rb::app::Options* options) {
    if (!std::ifstream(kDeploySettings)) return;
    platform::Config check;
    std::string error;
    if (check.Load(options->assetDir + "/config.json", kDeploySettings, &error)) {
        options->configFile = kDeploySettings;
        return;
    }
    platform::Log::Error(error + " (the deployment's settings.json beside index.html); playing with the shipped "
                         "settings: fix the file or remove it");
}

void OneFrame() {
    if (g_loop->Frame()) return;
    const int status = EndGame();
    EM_ASM({ if (Module.onGameEnded) Module.onGameEnded($0); }, status);
}

// What the page's address asked for (web/pre.js), kept for each start in place.
std::vector<std::string> g_args;

int StartGame() {
    rb::app::Options options;
    // The page passes what its address asks for: ?seed=N becomes --seed N (web/pre.js).
    std::string error;
    std::vector<char*> argv;
    for (std::string& a : g_args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!rb::app::ParseOptions(static_cast<int>(argv.size()) - 1, argv.data(), &options, &error)) {
        std::fprintf(stderr, "roadbrawl: %s\n", error.c_str());
        EM_ASM(if (Module.onStartFailed) Module.onStartFailed(););
        return 2;
    }
    options.assetDir = "/assets";  // preloaded from the .data file
    ApplyDeploySettings(&options);
    int status = 0;
    g_loop = rb::app::FrameLoop::Open(options, &status);
    if (!g_loop) {
        EM_ASM(if (Module.onStartFailed) Module.onStartFailed(););
        return status;
    }
    emscripten_set_main_loop(OneFrame, 0, false);
    return 0;
}

}  // namespace

// The trace's state object of the current frame, for the page's tests (read from JavaScript);
// null while no game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rb_state() {
    g_state = g_loop ? g_loop->State("page") : std::string("null");
    return g_state.c_str();
}

// The running scene's index, -1 while no game runs: a wait for a scene that costs the page nothing,
// where rb_state builds the whole state object (a benchmark reads it every few frames).
extern "C" EMSCRIPTEN_KEEPALIVE int rb_scene() { return g_loop ? g_loop->SceneIndex() : -1; }

// The web build id this wasm was stamped with (the page checks that its js says the same).
extern "C" EMSCRIPTEN_KEEPALIVE const char* rb_web_build() { return kWebBuild + sizeof("rb-web-build:") - 1; }

// The session's replay so far, ending in the current state (window.rbSaveReplay() downloads it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* rb_replay() {
    static std::string replay;
    replay = g_loop ? g_loop->Recording() : std::string();
    return replay.c_str();
}

// The game starts afresh: a running one ends first; saved progress is read again.
extern "C" EMSCRIPTEN_KEEPALIVE void rb_play_again() {
    EndGame();
    StartGame();
}

// The game ends without the page's end screen (the page shows its own).
extern "C" EMSCRIPTEN_KEEPALIVE void rb_end_game() { EndGame(); }

int main(int argc, char** argv) {
    g_args.assign(argv, argv + argc);
    return StartGame();
}
