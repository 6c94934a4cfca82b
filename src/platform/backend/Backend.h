#pragma once
// A backend runs the frame loop's platform side: events into input, the clock, drawing, sound,
// screenshots. Headless and desktop are two implementations of this one narrow interface.
#include <string>

namespace platform {

class World;

class Backend {
public:
    virtual ~Backend() = default;
    // Fills this frame's input; false when the player closed the window.
    virtual bool BeginFrame(World& world) = 0;
    // Real seconds since the previous frame (a virtual 1/60 s when headless).
    virtual double FrameDelta() = 0;
    // Draws and sounds the frame and waits out the frame budget.
    virtual void EndFrame(World& world, double realDelta) = 0;
    // Writes the current frame as a PNG of the screen size; false and a message on failure.
    virtual bool Screenshot(World& world, const std::string& path, std::string* error) = 0;
};

}  // namespace platform
