// The browser page's entry: the driver's set-up, then one frame per animation callback
// (emscripten_set_main_loop); main returns at once and the page keeps running.
#include <emscripten.h>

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

// The session's replay so far, ending in the current state (window.rbSaveReplay() downloads it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* rb_replay() {
    static std::string replay;
    replay = g_loop ? g_loop->Recording() : std::string();
    return replay.c_str();
}

int main() {
    rb::app::Options options;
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
