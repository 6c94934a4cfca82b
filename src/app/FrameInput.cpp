#include "app/FrameInput.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/TextNumbers.h"

namespace rb::app {

namespace {

using platform::InputState;
using platform::NavKey;

bool ReadBool(const std::string& v, bool* out) {
    if (v != "0" && v != "1") return false;
    *out = v == "1";
    return true;
}

bool ReadFloat(const std::string& v, float* out) { return ParseNumber(v, out); }

const char* const kNavNames[] = {"none", "up", "down", "left", "right", "next", "previous"};

bool ReadNav(const std::string& v, NavKey* out) {
    for (int i = 0; i < 7; ++i)
        if (v == kNavNames[i]) {
            *out = static_cast<NavKey>(i);
            return true;
        }
    return false;
}

// Every field of InputState: its kind, its name in the file and the member. Add a new kind of
// input here (and to docs/DRIVER.md's replay format); equality, writing and reading follow.
#define RB_INPUT_FIELDS(X)               \
    X(Bool, "down", pointerDown)         \
    X(Bool, "up", pointerUp)             \
    X(Bool, "held", pointerHeld)         \
    X(Float, "x", pointer.x)             \
    X(Float, "y", pointer.y)             \
    X(Float, "tilt", accelX)             \
    X(Bool, "back", backDown)            \
    X(Bool, "left", leftHeld)            \
    X(Bool, "right", rightHeld)          \
    X(Nav, "nav", nav)                   \
    X(Bool, "confirm", confirmDown)      \
    X(Bool, "confirmUp", confirmUp)      \
    X(Bool, "cancel", pointerCancel)     \
    X(Bool, "confirmCancel", confirmCancel)

// How many members an aggregate has: the most initialisers it takes.
struct AnyValue {
    template <class T>
    constexpr operator T() const { return T{}; }
};
template <class T, class... Values>
constexpr size_t MemberCount() {
    if constexpr (requires { T{Values{}..., AnyValue{}}; }) return MemberCount<T, Values..., AnyValue>();
    else return sizeof...(Values);
}
#define RB_ROW(KIND, NAME, MEMBER) +1
constexpr size_t kInputRows = 0 RB_INPUT_FIELDS(RB_ROW);
#undef RB_ROW

// A field added to InputState stops the build until it has its row above (the pointer's position
// takes two rows, x and y).
static_assert(kInputRows == MemberCount<InputState>() + 1,
              "InputState changed: give each new field its row in RB_INPUT_FIELDS (src/app/FrameInput.cpp) and "
              "docs/DRIVER.md");

std::string WriteBool(bool v) { return v ? "1" : "0"; }
std::string WriteFloat(float v) { return ExactText(v); }
std::string WriteNav(NavKey v) { return kNavNames[static_cast<int>(v)]; }

}  // namespace

bool SameInput(const InputState& a, const InputState& b) {
#define RB_SAME(KIND, NAME, MEMBER) &&a.MEMBER == b.MEMBER
    return true RB_INPUT_FIELDS(RB_SAME);
#undef RB_SAME
}

namespace {
}  // namespace

bool WriteInputChanges(const InputState& before, const InputState& now, std::string* out) {
    bool any = false;
#define RB_WRITE(KIND, NAME, MEMBER)                         \
    if (before.MEMBER != now.MEMBER) {                       \
        *out += " " NAME "=" + Write##KIND(now.MEMBER);      \
        any = true;                                          \
    }
    RB_INPUT_FIELDS(RB_WRITE)
#undef RB_WRITE
    return any;
}

bool ReadInputField(const std::string& name, const std::string& value, InputState* in, std::string* error) {
#define RB_READ(KIND, NAME, MEMBER)                                                                         \
    if (name == NAME) {                                                                                     \
        if (Read##KIND(value, &in->MEMBER)) return true;                                                    \
        *error = "input field '" + name + "' has the value '" + value + "', which is not of its kind";    \
        return false;                                                                                       \
    }
    RB_INPUT_FIELDS(RB_READ)
#undef RB_READ
    *error = "unknown input field '" + name + "'";
    return false;
}

}  // namespace rb::app
