// Driver scripts (--script): any bytes read as a script of known commands in time order, or fail
// with "FILE:LINE: message"; nothing crashes on the way. The driver's own script reader and command
// table with the engine's advert commands; the game's few commands (key, fetch-appdata, house-ad)
// are stood in for with the same argument words, so the harness builds without the game.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/core/DriverHooks.h"
#include "platform/behaviours/SimulatedAdNetwork.h"

namespace {

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_script: %s\n", what);
        std::abort();
    }
}

const platform::DriverHooks& Hooks() {
    static platform::DriverHooks& hooks = []() -> platform::DriverHooks& {
        platform::DriverHooks& h = platform::DriverHooks::Instance();
        platform::SimulatedAdNetwork::RegisterDriverHooks(h);
        const auto none = [](platform::World&, const std::vector<std::string>&, std::string*) { return true; };
        h.AddCommand("key", {{"left", "right"}, {"down", "up"}}, none);
        h.AddCommand("fetch-appdata", 0, none);
        h.AddCommand("house-ad", 0, none);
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
