#include "app/FrameInput.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rb::app {

namespace {

using platform::InputState;
using platform::NavKey;

bool ReadBool(const std::string& v, bool* out) {
    if (v != "0" && v != "1") return false;
    *out = v == "1";
    return true;
}

bool ReadFloat(const std::string& v, float* out) {
    char* end = nullptr;
    errno = 0;
    const float f = std::strtof(v.c_str(), &end);
    if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(f)) return false;
    *out = f;
    return true;
}

const char* const kNavNames[] = {"none", "up", "down", "left", "right", "next", "previous"};

bool ReadNav(const std::string& v, NavKey* out) {
    for (int i = 0; i < 7; ++i)
        if (v == kNavNames[i]) {
            *out = static_cast<NavKey>(i);
            return true;
        }
    return false;
}

// One input field: its name in the file, whether two states differ in it, its text, and how to
// read that text back.
struct Field {
    const char* name;
    bool (*differs)(const InputState& a, const InputState& b);
    std::string (*write)(const InputState& s);
    bool (*read)(const std::string& v, InputState* s);
};

#define RB_BOOL_FIELD(NAME, MEMBER)                                                    \
    Field {                                                                            \
        NAME, [](const InputState& a, const InputState& b) { return a.MEMBER != b.MEMBER; }, \
            [](const InputState& s) { return std::string(s.MEMBER ? "1" : "0"); },      \
            [](const std::string& v, InputState* s) { return ReadBool(v, &s->MEMBER); } \
    }
#define RB_FLOAT_FIELD(NAME, MEMBER)                                                   \
    Field {                                                                            \
        NAME, [](const InputState& a, const InputState& b) { return a.MEMBER != b.MEMBER; }, \
            [](const InputState& s) { return ExactText(s.MEMBER); },                    \
            [](const std::string& v, InputState* s) { return ReadFloat(v, &s->MEMBER); } \
    }

// Every field of InputState. Add a new kind of input here (and to docs/DRIVER.md's replay format).
const Field kFields[] = {
    RB_BOOL_FIELD("down", pointerDown),
    RB_BOOL_FIELD("up", pointerUp),
    RB_BOOL_FIELD("held", pointerHeld),
    RB_FLOAT_FIELD("x", pointer.x),
    RB_FLOAT_FIELD("y", pointer.y),
    RB_FLOAT_FIELD("tilt", accelX),
    RB_BOOL_FIELD("back", backDown),
    RB_BOOL_FIELD("left", leftHeld),
    RB_BOOL_FIELD("right", rightHeld),
    Field{"nav", [](const InputState& a, const InputState& b) { return a.nav != b.nav; },
          [](const InputState& s) { return std::string(kNavNames[static_cast<int>(s.nav)]); },
          [](const std::string& v, InputState* s) { return ReadNav(v, &s->nav); }},
    RB_BOOL_FIELD("confirm", confirmDown),
    RB_BOOL_FIELD("confirmUp", confirmUp),
};

#undef RB_BOOL_FIELD
#undef RB_FLOAT_FIELD

}  // namespace

std::string ExactText(double value) {
    char buf[40];
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

std::string ExactText(float value) {
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

bool WriteInputChanges(const InputState& before, const InputState& now, std::string* out) {
    bool any = false;
    for (const Field& f : kFields) {
        if (!f.differs(before, now)) continue;
        *out += ' ';
        *out += f.name;
        *out += '=';
        *out += f.write(now);
        any = true;
    }
    return any;
}

bool ReadInputField(const std::string& name, const std::string& value, InputState* in, std::string* error) {
    for (const Field& f : kFields) {
        if (name != f.name) continue;
        if (f.read(value, in)) return true;
        *error = "input field '" + name + "' has the value '" + value + "', which is not of its kind";
        return false;
    }
    *error = "unknown input field '" + name + "'";
    return false;
}

}  // namespace rb::app
