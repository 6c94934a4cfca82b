#pragma once
// Things on the road that are not traffic and never explode:
//   PetrolController    carried along at traffic speed; any contact but an orb removes it
//   OrbController       lies still on the road; contacts leave it unchanged
//   StartBoxController  the start line; lies still on the road; contacts leave it unchanged
#include "traffic/EnemyController1.h"

namespace rb {

class PetrolController : public EnemyController1 {
public:
    void Update() override;
    void OnTriggerEnter(const platform::Contact& c) override;
};

class OrbController : public EnemyController1 {
public:
    void Update() override;
    void OnTriggerEnter(const platform::Contact&) override {}
};

class StartBoxController : public EnemyController1 {
public:
    void Update() override;
    void OnTriggerEnter(const platform::Contact&) override {}
};

}  // namespace rb
