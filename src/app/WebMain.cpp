// The browser page's entry: the driver's set-up, then one frame per animation callback
// (emscripten_set_main_loop); main returns at once and the page keeps running.
#include <emscripten.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "app/Options.h"
#include "platform/core/Log.h"
#include "platform/services/Config.h"

namespace {

std::unique_ptr<rb::app::FrameLoop> g_loop;
std::string g_state;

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
    g_loop->Close();
    emscripten_cancel_main_loop();
    EM_ASM(if (Module.onGameEnded) Module.onGameEnded(););
}

}  // namespace

// The trace's state object of the current frame, for the page's tests (read from JavaScript).
extern "C" EMSCRIPTEN_KEEPALIVE const char* rb_state() {
    g_state = g_loop ? g_loop->State("page") : std::string("null");
    return g_state.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* rb_web_build() { return kWebBuild + sizeof("rb-web-build:") - 1; }

int main() {
    rb::app::Options options;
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
