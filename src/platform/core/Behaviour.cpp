#include "platform/core/Behaviour.h"

#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"

namespace platform {

Behaviour::~Behaviour() = default;

std::unique_ptr<Behaviour> BehaviourRegistry::Create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

void Behaviour::StartRoutine(FrameRoutine routine) { world().StartRoutine(*this, std::move(routine)); }

}  // namespace platform
