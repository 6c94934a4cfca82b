#pragma once
// The toast notices' colours, shared by both scenes: text and border take the same colour.
#include "platform/core/Math.h"

namespace rb {

// Light red: something failed (a skipped video, too few coins).
inline constexpr platform::Color TOAST_FAILED_COLOR{1.0f, 0.52156866f, 0.52156866f, 1.0f};
// Light cyan: something succeeded (coins added).
inline constexpr platform::Color TOAST_SUCCESS_COLOR{0.2f, 1.0f, 0.92156863f, 1.0f};

}  // namespace rb
