#include "platform/input/PointerQueue.h"

#include <cstring>

namespace platform {

void PointerQueue::Push(Kind kind, Vec2 at) {
    if (count_ < kMaxEvents) events_[count_++] = {kind, at};
    else if (kind == Kind::Move && events_[count_ - 1].kind == Kind::Move) events_[count_ - 1] = {kind, at};
    else if (kind != Kind::Move) events_[count_ - 1] = {kind, at};  // a flood: keep the newest edge
}

void PointerQueue::End(InputState& in, Vec2 at, bool cancelled) {
    in.pointer = at;
    (cancelled ? in.pointerCancel : in.pointerUp) = true;
    in.pointerHeld = false;
}

void PointerQueue::Deliver(InputState& in, float scale, Vec2 offset) {
    // The queue keeps its own idea of held: what reads the InputState may clear its flags (an
    // advert takes the pointer), and the release must still come when the finger lifts.
    bool pressed = false, released = false;
    if (releasePending_) {
        releasePending_ = false;
        End(in, releaseAt_, pendingIsCancel_);
        released = true;
    }
    int i = 0;
    for (; i < count_; ++i) {
        const Event& e = events_[i];
        const Vec2 at = e.kind == Kind::Cancel ? in.pointer : Vec2{e.at.x * scale - offset.x, e.at.y * scale - offset.y};
        if (e.kind == Kind::Down) {
            if (pressed || released) break;  // one press a frame, never in a release's frame
            in.pointer = at;
            in.pointerDown = true;
            in.pointerHeld = true;
            pressed = held_ = true;
        } else if (e.kind == Kind::Move) {
            in.pointer = at;
        } else if (!held_) {
            continue;  // a release with no press to end
        } else if (pressed) {
            // Pressed and released in this frame: the release arrives in the next frame.
            held_ = false;
            releasePending_ = true;
            pendingIsCancel_ = e.kind == Kind::Cancel;
            releaseAt_ = at;
            ++i;
            break;
        } else {
            End(in, at, e.kind == Kind::Cancel);
            held_ = false;
            released = true;
        }
    }
    // What was not delivered stays for the next frame, in order.
    std::memmove(events_, events_ + i, sizeof(Event) * static_cast<size_t>(count_ - i));
    count_ -= i;
}

}  // namespace platform
