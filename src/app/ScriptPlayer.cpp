#include "app/ScriptPlayer.h"

#include "platform/core/DriverHooks.h"

namespace rb::app {

// The script, the world and the hooks are kept by reference and must outlive the player.
ScriptPlayer::ScriptPlayer(const Script& script, platform::World& world, const platform::DriverHooks& hooks,
                           SnapshotFn snapshot, ShotFn shot)
    : script_(script), hooks_(hooks), run_{world, std::move(snapshot), std::move(shot)} {}

bool ScriptPlayer::BeforeFrame(double frameTime, std::string* error) {
    due_.clear();
    // A tap of the frame before comes up now.
    if (pendingUp_) {
        pendingUp_ = false;
        std::string msg;
        // `tap` and `up-on` both take one node name, so the saved tap serves unchanged as the
        // release. The node is looked up afresh, and the release fails if it is no longer active.
        if (!FindDriverCommand("up-on")->run(run_, pendingUpCmd_, &msg)) return Fail(pendingUpCmd_, msg, error);
    }
    // The small tolerance absorbs rounding: a command at 0.3 still runs in a frame whose summed
    // time came out as 0.29999999999999998.
    while (next_ < script_.commands.size() && script_.commands[next_].time <= frameTime + 1e-9)
        due_.push_back(&script_.commands[next_++]);
    for (const ScriptCommand* c : due_) {
        const DriverCommand* own = FindDriverCommand(c->name);
        if (own && own->phase != CommandPhase::BeforeFrame) continue;
        if (!Run(*c, error)) return false;
    }
    if (run_.upNextFrame) {
        pendingUp_ = true;
        // The copy keeps the name and line number for the release and for its error message.
        pendingUpCmd_ = *run_.upNextFrame;
        run_.upNextFrame = nullptr;
    }
    return true;
}

bool ScriptPlayer::AfterFrame(std::string* error) {
    for (const ScriptCommand* c : due_) {
        // Hook commands have no row in the driver's table; they already ran in BeforeFrame and are
        // passed over here.
        const DriverCommand* own = FindDriverCommand(c->name);
        if (own && own->phase == CommandPhase::AfterFrame && !Run(*c, error)) return false;
    }
    return true;
}

bool ScriptPlayer::Run(const ScriptCommand& c, std::string* error) {
    std::string msg;
    if (const DriverCommand* own = FindDriverCommand(c.name)) {
        if (!own->run(run_, c, &msg)) return Fail(c, msg, error);
    } else if (const auto* hook = hooks_.FindCommand(c.name)) {
        if (listener_) listener_(c.name, c.args);
        if (!hook->run(run_.world, c.args, &msg)) return Fail(c, msg, error);
    }
    return true;
}

bool ScriptPlayer::Fail(const ScriptCommand& c, const std::string& msg, std::string* error) const {
    *error = script_.file + ":" + std::to_string(c.line) + ": " + msg;
    return false;
}

}  // namespace rb::app
