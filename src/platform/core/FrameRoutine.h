#pragma once
// FrameRoutine: behaviour code that spans frames, written as a C++20 coroutine.
//
//   platform::FrameRoutine Blink() {
//       SetVisible(false);
//       co_await platform::WaitSeconds{0.25f};   // scaled game time: freezes while paused
//       SetVisible(true);
//       co_await platform::NextFrame{};
//       co_await platform::WaitUntil{[this] { return ready; }};   // tested once per frame
//   }
//   ...  StartRoutine(Blink());   // runs up to the first wait at once, inside the caller
//
// A routine belongs to the behaviour that started it and ends with that behaviour's node.
#include <functional>
#include <utility>

#include "platform/base/Coroutine.h"

namespace platform {

class World;

struct RoutineWait {
    enum Kind { None, Frame, Seconds, Condition } kind = None;
    long frame = 0;           // frame in which the wait began; a wait never ends in that frame
    double until = 0;         // game time at which a Seconds wait ends
    std::function<bool()> condition;
};

class FrameRoutine {
public:
    struct promise_type {
        World* world = nullptr;
        RoutineWait wait;
        FrameRoutine get_return_object() {
            return FrameRoutine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = co::coroutine_handle<promise_type>;

    FrameRoutine() = default;
    explicit FrameRoutine(Handle h) : h_(h) {}
    FrameRoutine(FrameRoutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    FrameRoutine& operator=(FrameRoutine&& o) noexcept {
        if (this != &o) { Destroy(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    FrameRoutine(const FrameRoutine&) = delete;
    FrameRoutine& operator=(const FrameRoutine&) = delete;
    ~FrameRoutine() { Destroy(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(h_, {}); }

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Wait until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameRoutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Wait this many seconds of scaled game time (frozen while the time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameRoutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Wait until the condition holds; tested now, then once per frame (use it for real-time waits).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(FrameRoutine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace platform
