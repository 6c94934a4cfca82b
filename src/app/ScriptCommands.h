#pragma once
// The driver's own script commands in one table: name, argument count, the check made when the
// script is read, and the action when the command runs. The script reader and the script player
// both use it; the game's commands come through platform::DriverHooks. docs/DRIVER.md lists them.
#include <functional>
#include <string>
#include <string_view>

#include "app/Script.h"

namespace platform {
class World;
}

namespace rb::app {

// What a running driver command acts on.
struct ScriptRun {
    platform::World& world;
    std::function<void(const std::string& label)> snapshot;                 // appends a state object to the trace
    std::function<bool(const std::string& file, std::string* error)> shot;  // writes this frame as a PNG
    const ScriptCommand* upNextFrame = nullptr;  // set by `tap`: its up-on comes in the next frame
    bool quit = false;                           // set by `quit`
};

// Input commands act before the frame they are due in; snapshots and shots after it.
enum class CommandPhase { BeforeFrame, AfterFrame };

struct DriverCommand {
    std::string_view name;
    int argCount;
    CommandPhase phase;
    // Checks the arguments as the script is read; false with the message. Null: any words do.
    bool (*check)(const ScriptCommand& command, bool canShoot, std::string* error);
    // Runs the command; false with the message (the player adds file and line).
    bool (*run)(ScriptRun& run, const ScriptCommand& command, std::string* error);
};

// The driver command of that name, or null.
const DriverCommand* FindDriverCommand(std::string_view name);

}  // namespace rb::app
