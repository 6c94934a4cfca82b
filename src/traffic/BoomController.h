#pragma once
// BoomController: an explosion. Lives one second of scaled time and keeps its place on the road
// while the road scrolls. Its frames are animated by a SpriteAnimator on the same node.
#include "platform/core/Behaviour.h"

namespace rb {

class BoomController : public platform::Behaviour {
public:
    static constexpr float LIFE_TIME = 1;

    void Start() override;
    void Update() override;
};

}  // namespace rb
