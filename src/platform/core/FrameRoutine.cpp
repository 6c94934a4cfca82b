/*
 * Records in a coroutine's promise what it waits for and the frame the wait began; nothing here
 * resumes it.
 */
#include "platform/core/FrameRoutine.h"

#include <cstdio>
#include <exception>

#include "platform/core/World.h"

namespace platform {

void FrameRoutine::promise_type::unhandled_exception() {
    std::fprintf(stderr, "[error] an exception escaped a frame routine\n");
    std::terminate();
}

// The promise's world must be set before the first wait; the suspended start leaves room for that.
void NextFrame::await_suspend(FrameRoutine::Handle h) const {
    auto& p = h.promise();
    p.wait.kind = RoutineWait::Frame;
    p.wait.frame = p.world->time().frameCount();
}

void WaitSeconds::await_suspend(FrameRoutine::Handle h) const {
    auto& p = h.promise();
    p.wait.kind = RoutineWait::Seconds;
    p.wait.frame = p.world->time().frameCount();
    // At game time 12.5 a wait of 0.25 ends at 12.75.
    p.wait.until = p.world->time().gameTime() + static_cast<double>(seconds);
}

void WaitUntil::await_suspend(FrameRoutine::Handle h) {
    auto& p = h.promise();
    p.wait.kind = RoutineWait::Condition;
    p.wait.frame = p.world->time().frameCount();
    p.wait.condition = std::move(condition);
}

}  // namespace platform
