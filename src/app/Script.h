#pragma once
// Scripted input: one command a line, "TIME COMMAND ARGS", '#' starts a comment. TIME is seconds
// of real time since start; a command runs in the first frame whose real time is at least TIME.
// docs/DRIVER.md describes the commands.
#include <string>
#include <vector>

namespace platform {
class DriverHooks;
}

namespace rb::app {

struct ScriptCommand {
    double time = 0;
    std::string name;
    std::vector<std::string> args;
    int line = 0;
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

// Reads and checks a script: each command is the driver's own (see ScriptCommands.h) or one added
// through the hooks, with its argument count and words; false with "FILE:LINE: message" on the first problem.
bool LoadScript(const std::string& path, const platform::DriverHooks& hooks, bool canShoot, Script* out,
                std::string* error);
bool ParseScript(const std::string& text, const std::string& file, const platform::DriverHooks& hooks, bool canShoot,
                 Script* out, std::string* error);

}  // namespace rb::app
