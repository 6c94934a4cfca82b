#include "app/ScriptCommands.h"

#include <cmath>
#include <cstdlib>

#include "app/TextNumbers.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"

namespace rb::app {

namespace {

// Both ends count as valid, so "0" and "1" pass and "1.01" fails. The first bad argument is the
// one reported.
bool CheckFractions(const ScriptCommand& c, bool, std::string* error) {
    for (const std::string& a : c.args) {
        double d;
        if (!ParseNumber(a, &d) || d < 0 || d > 1) {
            *error = "'" + a + "' is not a screen fraction from 0 to 1";
            return false;
        }
    }
    return true;
}

// No phone reports more than 16 g; a script that does is a typing error.
constexpr double kMaxTilt = 16;

// Exactly 16 and -16 still pass. Reading the first argument without a size test relies on the
// count of 1 in the command table.
bool CheckTilt(const ScriptCommand& c, bool, std::string* error) {
    double d;
    if (!ParseNumber(c.args[0], &d)) {
        *error = "'" + c.args[0] + "' is not a number of g";
        return false;
    }
    if (std::abs(d) > kMaxTilt) {
        *error = "tilt '" + c.args[0] + "' is outside -16..16 g";
        return false;
    }
    return true;
}

bool CheckFocus(const ScriptCommand& c, bool, std::string* error) {
    if (c.args[0] == "lost" || c.args[0] == "gained") return true;
    *error = "'focus' takes one of: lost, gained";
    return false;
}

// The answer depends on the build and not on the arguments, so a script with a shot is refused at
// reading instead of stopping halfway through play.
bool CheckShot(const ScriptCommand&, bool canShoot, std::string* error) {
    if (canShoot) return true;
    *error = "'shot' is not available yet in this build (no offscreen renderer)";
    return false;
}

// Points the primary pointer at X Y, fractions of the screen.
void PointAt(ScriptRun& run, const ScriptCommand& c) {
    // Fractions keep a script independent of the window size: "0.5 0.25" on a 1280 by 720 screen
    // gives the pixel 640, 180.
    const auto& cam = run.world.camera();
    run.world.input().pointer = {std::strtof(c.args[0].c_str(), nullptr) * static_cast<float>(cam.screenWidth),
                                 std::strtof(c.args[1].c_str(), nullptr) * static_cast<float>(cam.screenHeight)};
}

// Sets the press event and the held state together; Up sets the release event and clears the held
// state.
bool Down(ScriptRun& run, const ScriptCommand& c, std::string*) {
    PointAt(run, c);
    run.world.input().pointerDown = true;
    run.world.input().pointerHeld = true;
    return true;
}

bool Up(ScriptRun& run, const ScriptCommand& c, std::string*) {
    PointAt(run, c);
    run.world.input().pointerUp = true;
    run.world.input().pointerHeld = false;
    return true;
}

// Leaves the held state alone, so the same command drags after a `down` and merely moves the
// pointer otherwise.
bool Move(ScriptRun& run, const ScriptCommand& c, std::string*) {
    PointAt(run, c);
    return true;
}

// The pointer goes down or up at the centre of the trigger shape of the one active node NAME.
bool PointerOn(ScriptRun& run, const ScriptCommand& c, bool down, std::string* error) {
    platform::World& world = run.world;
    auto found = world.FindNodes(c.args[0], true);
    if (found.empty()) {
        *error = "no active node named '" + c.args[0] + "'";
        return false;
    }
    // Refusing an ambiguous name keeps the press from landing on whichever node happens to be
    // listed first.
    if (found.size() > 1) {
        *error = "more than one active node matches '" + c.args[0] + "'; give a path such as parent/" + c.args[0];
        return false;
    }
    platform::SceneNode* n = found[0];
    if (!n->shape) {
        *error = "node '" + n->path() + "' has no trigger shape to press";
        return false;
    }
    // The shape's offset is local to the node, so it goes through the node's transform to the
    // world and then through the camera to the screen. The position is worked out when the command
    // runs, so a node that has moved is pressed where it is now.
    platform::Vec3 p = n->TransformPoint({n->shape->offset.x, n->shape->offset.y, 0});
    auto& in = world.input();
    in.pointer = world.camera().WorldToScreen(p);
    if (down) {
        in.pointerDown = true;
        in.pointerHeld = true;
    } else {
        in.pointerUp = true;
        in.pointerHeld = false;
    }
    return true;
}

bool DownOn(ScriptRun& run, const ScriptCommand& c, std::string* error) { return PointerOn(run, c, true, error); }
bool UpOn(ScriptRun& run, const ScriptCommand& c, std::string* error) { return PointerOn(run, c, false, error); }

// Presses now and leaves the release to the player, which runs it as `up-on` in the next frame. A
// failed press schedules no release.
bool Tap(ScriptRun& run, const ScriptCommand& c, std::string* error) {
    if (!PointerOn(run, c, true, error)) return false;
    // Only the address is kept here; the player copies the command at the end of the same
    // BeforeFrame call.
    run.upNextFrame = &c;
    return true;
}

// The system takes the held pointer (a call, a gesture): it ends without a release.
void CancelPointer(platform::InputState& in) {
    if (!in.pointerHeld && !in.pointerDown) return;
    in.pointerCancel = true;
    in.pointerDown = in.pointerHeld = false;
}

bool Cancel(ScriptRun& run, const ScriptCommand&, std::string*) {
    CancelPointer(run.world.input());
    run.upNextFrame = nullptr;
    return true;
}

// The window or page lost or regained the focus, as the backends report it: a lost focus cancels
// the pointer, lets go of the steering keys and pauses the application.
bool Focus(ScriptRun& run, const ScriptCommand& c, std::string*) {
    const bool lost = c.args[0] == "lost";
    if (lost) {
        platform::InputState& in = run.world.input();
        CancelPointer(in);
        in.leftHeld = in.rightHeld = false;
        run.upNextFrame = nullptr;
    }
    run.world.NotifyApplicationPause(lost);
    return true;
}

bool Back(ScriptRun& run, const ScriptCommand&, std::string*) {
    run.world.input().backDown = true;
    return true;
}

bool Tilt(ScriptRun& run, const ScriptCommand& c, std::string*) {
    run.world.input().accelX = std::strtof(c.args[0].c_str(), nullptr);
    return true;
}

// Without a callback the snapshot is skipped and counts as a success, whereas Shot reports a
// missing renderer as an error.
bool Snapshot(ScriptRun& run, const ScriptCommand& c, std::string*) {
    if (run.snapshot) run.snapshot(c.args[0]);
    return true;
}

bool Shot(ScriptRun& run, const ScriptCommand& c, std::string* error) {
    if (run.shot) return run.shot(c.args[0], error);
    *error = "no renderer to take the shot";
    return false;
}

// Only raises a flag. Commands due in the same frame after this one still run, and the caller
// decides when to stop.
bool Quit(ScriptRun& run, const ScriptCommand&, std::string*) {
    run.quit = true;
    return true;
}

constexpr CommandPhase kBefore = CommandPhase::BeforeFrame;
constexpr CommandPhase kAfter = CommandPhase::AfterFrame;

const DriverCommand kCommands[] = {
    {"down", 2, kBefore, CheckFractions, Down},
    {"up", 2, kBefore, CheckFractions, Up},
    {"move", 2, kBefore, CheckFractions, Move},
    {"down-on", 1, kBefore, nullptr, DownOn},
    {"up-on", 1, kBefore, nullptr, UpOn},
    {"tap", 1, kBefore, nullptr, Tap},
    {"cancel", 0, kBefore, nullptr, Cancel},
    {"focus", 1, kBefore, CheckFocus, Focus},
    {"back", 0, kBefore, nullptr, Back},
    {"tilt", 1, kBefore, CheckTilt, Tilt},
    {"quit", 0, kBefore, nullptr, Quit},
    {"snapshot", 1, kAfter, nullptr, Snapshot},
    {"shot", 1, kAfter, CheckShot, Shot},
};

}  // namespace

// Names are compared exactly, case included. The returned pointer refers to the static table and
// is never owned by the caller.
const DriverCommand* FindDriverCommand(std::string_view name) {
    for (const DriverCommand& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace rb::app
