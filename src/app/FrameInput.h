#pragma once
// What the engine's frame reads from its input (platform::InputState), written as replay fields
// and read back. The one place that knows the input's fields: a new kind of input is one more
// row in the table in FrameInput.cpp (its kind, its short name and the member).
//
//   std::string line;
//   if (WriteInputChanges(before, now, &line)) out << "i" << line << "\n";   // " down=1 x=540 ..."
//   ReadInputField("x", "540", &in, &error);                                 // one field back
#include <string>

#include "platform/input/Input.h"

namespace rb::app {

// Whether two frames' inputs are the same in every field.
bool SameInput(const platform::InputState& a, const platform::InputState& b);

// Appends " NAME=VALUE" for every field in which now differs from before; false when none does.
bool WriteInputChanges(const platform::InputState& before, const platform::InputState& now, std::string* out);

// Sets the field of that short name from its written value; false with a message for an unknown
// name or a value that is not of the field's kind.
bool ReadInputField(const std::string& name, const std::string& value, platform::InputState* in, std::string* error);

}  // namespace rb::app
