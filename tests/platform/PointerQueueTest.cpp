// The pointer's events between frames, a frame at a time: quick taps must arrive as a press and
// then a release (the buttons act on the release over the pressed button), never be lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/PointerQueue.h"

namespace {

struct Frame {
    std::string events;  // "d X" press, "m X" move, "u X" release, "c" cancel; y is always 0
    std::string seen;    // what the frame shows: D press, U release, C cancel, H held, - nothing; then ":X"
};

struct Case {
    const char* name;
    std::vector<Frame> frames;
};

std::string PlayFrame(platform::PointerQueue& q, platform::InputState& in, const std::string& events) {
    for (size_t i = 0; i < events.size();) {
        const char kind = events[i];
        size_t end = events.find(',', i);
        if (end == std::string::npos) end = events.size();
        const float x = end > i + 2 ? std::stof(events.substr(i + 2, end - i - 2)) : 0;
        if (kind == 'd') q.Down({x, 0});
        if (kind == 'm') q.Move({x, 0});
        if (kind == 'u') q.Up({x, 0});
        if (kind == 'c') q.Cancel();
        i = end + 1;
    }
    in.BeginFrame();
    q.Deliver(in, 2.0f, {10, 0});  // units x 2 - 10
    std::string seen = in.pointerDown ? "D" : "";
    if (in.pointerUp) seen += "U";
    if (in.pointerCancel) seen += "C";
    if (in.pointerHeld) seen += "H";
    if (seen.empty()) seen = "-";
    return seen + ":" + std::to_string(static_cast<int>(in.pointer.x));
}

TEST(PointerQueue, DeliversEveryPressAndReleaseInItsOwnFrame) {
    const std::vector<Case> cases = {
        {"held across frames", {{"d 20", "DH:30"}, {"m 25", "H:40"}, {"u 30", "U:50"}, {"", "-:50"}}},
        {"tap inside one frame", {{"d 20,u 21", "DH:30"}, {"", "U:32"}, {"", "-:32"}}},
        {"two taps inside one frame", {{"d 20,u 20,d 40,u 40", "DH:30"}, {"", "U:30"}, {"", "DH:70"}, {"", "U:70"}}},
        {"press in the frame of a release", {{"d 20", "DH:30"}, {"u 20,d 40", "U:30"}, {"", "DH:70"}}},
        {"cancel ends the press where it was, with no release", {{"d 20,m 30", "DH:50"}, {"c", "C:50"}, {"", "-:50"}}},
        {"press and cancel inside one frame", {{"d 20,c", "DH:30"}, {"", "C:30"}, {"d 40", "DH:70"}}},
        {"press in the frame of a cancel", {{"d 20", "DH:30"}, {"c,d 40", "C:30"}, {"", "DH:70"}}},
        {"release without a press", {{"u 20", "-:0"}, {"d 20", "DH:30"}}},
    };
    for (const Case& c : cases) {
        platform::PointerQueue q;
        platform::InputState in;
        for (size_t f = 0; f < c.frames.size(); ++f)
            EXPECT_EQ(PlayFrame(q, in, c.frames[f].events), c.frames[f].seen) << c.name << ", frame " << f;
    }
}

// An advert over the scene takes the pointer by clearing this frame's flags; the release that
// comes in a later frame must still arrive.
TEST(PointerQueue, AReleaseArrivesAfterSomeoneClearedThePress) {
    platform::PointerQueue q;
    platform::InputState in;
    q.Down({20, 0});
    in.BeginFrame();
    q.Deliver(in, 1.0f, {});
    ASSERT_TRUE(in.pointerDown);
    in.pointerDown = in.pointerUp = in.pointerHeld = false;  // taken by the advert
    in.BeginFrame();
    q.Deliver(in, 1.0f, {});
    q.Up({25, 0});
    in.BeginFrame();
    q.Deliver(in, 1.0f, {});
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_EQ(in.pointer.x, 25);
}

TEST(PointerQueue, AFloodOfEventsKeepsTheLastRelease) {
    platform::PointerQueue q;
    platform::InputState in;
    q.Down({20, 0});
    for (int i = 0; i < 500; ++i) q.Move({static_cast<float>(i), 0});
    q.Up({7, 0});
    std::string seen;
    for (int f = 0; f < 4; ++f) {
        in.BeginFrame();
        q.Deliver(in, 1.0f, {});
        if (in.pointerUp) seen += "U" + std::to_string(static_cast<int>(in.pointer.x));
    }
    EXPECT_EQ(seen, "U7");
    EXPECT_FALSE(in.pointerHeld);
}

}  // namespace
