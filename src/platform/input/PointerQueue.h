#pragma once
// The primary pointer's events between two frames, delivered a frame at a time with the rule
// every backend keeps: a press and its release in one frame arrive in two frames (press, then
// release), and a press after a release waits for the next frame, so no tap is lost.
//
//   platform::PointerQueue queue;
//   queue.Down({x, y}); queue.Up({x, y});        // from event callbacks, in page or window units
//   in.BeginFrame(); queue.Deliver(in, 2.0f, {0, 0});   // each frame: units x scale - offset
#include "platform/base/Math.h"
#include "platform/input/Input.h"

namespace platform {

class PointerQueue {
public:
    void Down(Vec2 at) { Push(Kind::Down, at); }
    void Move(Vec2 at) { Push(Kind::Move, at); }
    void Up(Vec2 at) { Push(Kind::Up, at); }
    // The system took the pointer (page hidden, touch cancelled, focus lost): it ends where it
    // last was, as pointerCancel rather than a release, so it presses nothing.
    void Cancel() { Push(Kind::Cancel, {}); }

    // This frame's pointer into in (after in.BeginFrame()); positions become at x scale - offset.
    void Deliver(InputState& in, float scale, Vec2 offset);

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        Kind kind;
        Vec2 at;
    };
    static constexpr int kMaxEvents = 64;
    void Push(Kind kind, Vec2 at);
    // The pointer's end in this frame: a release, or the system's cancel.
    static void End(InputState& in, Vec2 at, bool cancelled);

    Event events_[kMaxEvents];
    int count_ = 0;
    bool held_ = false;
    bool releasePending_ = false;
    bool pendingIsCancel_ = false;
    Vec2 releaseAt_;
};

}  // namespace platform
