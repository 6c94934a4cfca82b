#pragma once
// DemoEnemyController: scenery traffic. Scrolls like traffic and leaves the play area; no points,
// no contact rule.
#include "platform/core/Behaviour.h"

namespace rb {

class DemoEnemyController : public platform::Behaviour {
public:
    void Update() override;
};

}  // namespace rb
