/*
 * Hands a behaviour's routine to its world, with the behaviour as owner.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/World.h"

namespace platform {

Behaviour::~Behaviour() = default;

void Behaviour::StartRoutine(FrameRoutine routine) { world().StartRoutine(*this, std::move(routine)); }

}  // namespace platform
