#pragma once
// Keeps the running session's recording in memory from its first frame: the start (build
// version, seed, view, settings, saved progress) and, frame after frame, what the game read,
// with a check of its state every few frames. Bounded: past two hours of frames (or 64 MiB) it
// stops growing, and the file then ends there. docs/DRIVER.md describes the file.
//
//   ReplayRecorder rec({kBuildVersion, seed, width, height, configText, prefsText});
//   each frame:  rec.BeforeFrame(world.input(), world.camera(), dt);  world.Step(dt);  rec.AfterFrame(world, hooks);
//   rec.Text(StateObject(world, hooks, "exit", nullptr))     // the whole file
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace platform {
class DriverHooks;
class World;
}  // namespace platform

namespace rb::app {

struct ReplayStart {
    std::string build;
    uint32_t seed = 1;
    int viewWidth = 0, viewHeight = 0;
    platform::SafeInsets safeArea;       // of the view, in its pixels
    std::optional<std::string> config;   // the --config file's text
    std::optional<std::string> prefs;    // the preferences store's file as the session starts
};

class ReplayRecorder {
public:
    static constexpr long kMaxFrames = 2L * 3600 * 60;
    static constexpr size_t kMaxBytes = 64u << 20;

    // maxFrames: where the recording stops growing (tests give a small one).
    explicit ReplayRecorder(const ReplayStart& start, long maxFrames = kMaxFrames);

    // The coming frame: its time step, its input and the view it is laid out in.
    void BeforeFrame(const platform::InputState& input, int viewWidth, int viewHeight, const platform::SafeInsets& safeArea,
                     double dt);
    // After the frame ran: checks the state when one is due.
    void AfterFrame(platform::World& world, const platform::DriverHooks& hooks);

    // Told before the frame they come in: an application pause or resume, a game command of a script.
    void Pause(bool paused);
    void Command(const std::string& name, const std::vector<std::string>& args);
    // An HTTP request's end; frame -1: it could not start.
    void HttpAnswer(int request, long frame, const std::string& url, int status, const std::string& error,
                    const std::vector<std::uint8_t>& body);

    // The whole file: everything so far, then the final state (the trace's "exit" object), or
    // "cut" without one (a crash).
    std::string Text(const std::optional<std::string>& endState) const;
    // The file of a session that is crashing (no final state), written straight to a file descriptor.
    void WriteCut(int fd) const;

    bool full() const { return full_; }
    long frames() const { return frames_; }

private:
    void FlushRun();
    void Append(const std::string& line);

    std::string text_;                   // header and every finished line
    std::string pending_;                // the coming frame's events
    platform::InputState lastInput_;
    int lastWidth_, lastHeight_;
    platform::SafeInsets lastSafeArea_;
    double runDt_ = 0, lastDt_ = -1;
    long runCount_ = 0;
    long frames_ = 0;
    long maxFrames_;
    bool full_ = false;
};

}  // namespace rb::app
