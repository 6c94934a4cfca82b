#pragma once
// Plays a checked script against a world, one frame at a time: the commands due by the coming
// frame act on its input before it runs, snapshots and shots come after it.
//
//   ScriptPlayer player(script, world, hooks, snapshotFn, shotFn);
//   each frame:  player.BeforeFrame(realTimeOfTheComingFrame, &error);  world.Step(dt);  player.AfterFrame(&error);
//   until player.quit() (a `quit` command) or player.done() (every command has run)
#include <functional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptCommands.h"

namespace platform {
class DriverHooks;
class World;
}  // namespace platform

namespace rb::app {

class ScriptPlayer {
public:
    using SnapshotFn = std::function<void(const std::string& label)>;
    using ShotFn = std::function<bool(const std::string& file, std::string* error)>;

    ScriptPlayer(const Script& script, platform::World& world, const platform::DriverHooks& hooks, SnapshotFn snapshot,
                 ShotFn shot);

    // Runs the input commands due by frameTime (real seconds); false with "FILE:LINE: message".
    bool BeforeFrame(double frameTime, std::string* error);
    // Runs the frame's snapshots and shots; false with "FILE:LINE: message".
    bool AfterFrame(std::string* error);

    bool done() const { return next_ >= script_.commands.size() && !pendingUp_; }

    // Hears every game command (one added through the hooks) as it runs, for the replay recorder.
    using CommandListener = std::function<void(const std::string& name, const std::vector<std::string>& args)>;
    void SetCommandListener(CommandListener listener) { listener_ = std::move(listener); }
    bool quit() const { return run_.quit; }

private:
    bool Run(const ScriptCommand& c, std::string* error);
    bool Fail(const ScriptCommand& c, const std::string& msg, std::string* error) const;

    const Script& script_;
    const platform::DriverHooks& hooks_;
    ScriptRun run_;
    size_t next_ = 0;
    std::vector<const ScriptCommand*> due_;
    bool pendingUp_ = false;
    ScriptCommand pendingUpCmd_;
    CommandListener listener_;
};

}  // namespace rb::app
