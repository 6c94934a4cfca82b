// Driver scripts (--script): any bytes read as a script of known commands in time order, or fail
// with "FILE:LINE: message"; nothing crashes on the way.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GameModules.h"
#include "app/Script.h"
#include "platform/core/DriverHooks.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/sim/SimulatedAdNetwork.h"

namespace {

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_script: %s\n", what);
        std::abort();
    }
}

const platform::DriverHooks& Hooks() {
    static platform::BehaviourRegistry registry;
    static platform::DriverHooks& hooks = [] () -> platform::DriverHooks& {
        platform::DriverHooks& h = platform::DriverHooks::Instance();
        rb::RegisterGameModules(registry, h);
        platform::SimulatedAdNetwork::RegisterDriverHooks(h);
        return h;
    }();
    return hooks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rb::app::Script script;
    std::string error;
    if (!rb::app::ParseScript(text, "fuzz.txt", Hooks(), /*canShoot=*/false, &script, &error)) {
        Require(error.rfind("fuzz.txt:", 0) == 0 && error.size() > 9 && error[9] >= '1' && error[9] <= '9',
                "a refused script's message does not start with its file and line");
        return 0;
    }
    double last = 0;
    int lastLine = 0;
    for (const rb::app::ScriptCommand& c : script.commands) {
        Require(std::isfinite(c.time) && c.time >= last, "command times are not finite and in order");
        Require(c.line > lastLine, "command lines are not in order");
        Require(!c.name.empty(), "a command without a name was accepted");
        last = c.time;
        lastLine = c.line;
    }
    return 0;
}
