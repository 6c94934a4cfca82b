#pragma once
// Plays a replay file's frames back into a world: before each frame the recorded pauses,
// commands, view and input, and the frame's time step; after it, the recorded checks of the
// state. At the end, the final state is compared with the recorded one.
//
//   ReplayPlayer player(replay, world, hooks);
//   while (player.BeforeFrame(&dt, &error)) { world.Step(dt); player.AfterFrame(); }
//   std::string message;
//   int status = player.Finish(StateObject(world, hooks, "exit", nullptr), &message);   // 0 same, 1 differs
#include <optional>
#include <string>

#include "app/ReplayFile.h"
#include "platform/input/Input.h"

namespace platform {
class DriverHooks;
class World;
}  // namespace platform

namespace rb::app {

class ReplayPlayer {
public:
    ReplayPlayer(const Replay& replay, platform::World& world, const platform::DriverHooks& hooks);

    // Sets up the coming frame; false when the recording has no more frames. *dt is the
    // recorded time step.
    bool BeforeFrame(double* dt);
    // Compares the checks recorded after this frame.
    void AfterFrame();

    // 0 when every check and the final state agree with the recording; 1 with the message naming
    // the first frame where they part and the fields that differ.
    int Finish(const std::string& finalState, std::string* message);

    long framesPlayed() const { return played_; }

private:
    void Part(long frame, const std::string& why);

    const Replay& replay_;
    platform::World& world_;
    const platform::DriverHooks& hooks_;
    size_t next_ = 0;
    long left_ = 0;  // frames still to run in the current run
    double dt_ = 1.0 / 60.0;
    platform::InputState input_;
    long played_ = 0;
    long lastAgreed_ = 0;
    long partedAt_ = -1;
    std::string partedWhy_;
    std::string fieldsDiffer_;    // from the first stored sections at or after the parting
};

// The fields in which two JSON texts differ, as "path: VALUE (recorded VALUE)", at most max of them.
std::string JsonDifferences(const std::string& now, const std::string& recorded, size_t max);

}  // namespace rb::app
