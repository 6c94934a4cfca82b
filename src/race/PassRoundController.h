#pragma once
// PassRoundController: the round-passed banner. On its first frame it rises by 3 units while it
// fades out over 1.5 seconds of scaled time, then removes itself.
#include "platform/core/Behaviour.h"

namespace rb {

class PassRoundController : public platform::Behaviour {
public:
    void Start() override;

private:
    platform::FrameRoutine LiveSched();
};

}  // namespace rb
