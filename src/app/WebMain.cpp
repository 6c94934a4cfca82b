// The browser page's entry: the driver's set-up, then one frame per animation callback
// (emscripten_set_main_loop); main returns at once and the page keeps running.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "app/Options.h"

namespace {

std::unique_ptr<rb::app::FrameLoop> g_loop;
std::string g_state;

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

int main(int argc, char** argv) {
    rb::app::Options options;
    // The page passes what its address asks for: ?seed=N becomes --seed N (web/pre.js).
    std::string error;
    if (!rb::app::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "roadbrawl: %s\n", error.c_str());
        EM_ASM(if (Module.onStartFailed) Module.onStartFailed(););
        return 2;
    }
    options.assetDir = "/assets";  // preloaded from the .data file
    int status = 0;
    g_loop = rb::app::FrameLoop::Open(options, &status);
    if (!g_loop) {
        EM_ASM(if (Module.onStartFailed) Module.onStartFailed(););
        return status;
    }
    emscripten_set_main_loop(OneFrame, 0, false);
    return 0;
}
