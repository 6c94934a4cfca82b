#pragma once
// A node's trigger shape, in the node's own space (scaled and rotated with the node).
#include "platform/base/Math.h"

namespace platform {

struct TriggerShape {
    enum class Kind { Box, Circle } kind = Kind::Box;
    Vec2 size{1, 1};      // box width and height
    float radius = 0.5f;  // circle
    Vec2 offset{0, 0};
    bool enabled = true;
    // Answers point queries only and never takes part in contacts (interface buttons).
    bool queryOnly = false;
};

}  // namespace platform
