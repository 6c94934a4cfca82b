#pragma once
// EnemyController1: the base behaviour of everything that comes down the road. It scrolls at the
// speed difference, scores once when passed, leaves the play area and reacts to contacts by tag.
//
// Tags by which every contact of the race is told apart: "wall" (road edges), "struck_1" and
// "struck_2" (trucks), any tag beginning with "enemy" (traffic cars), "petrol", "orb".
// EnemyController4 behaves exactly like EnemyController1.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldBinder.h"

namespace rb {

class GameController;

class EnemyController1 : public platform::Behaviour {
public:
    platform::TemplateRef boomTemplate;

    void Bind(platform::FieldBinder& b) override;
    void Update() override;
    void OnTriggerEnter(const platform::Contact& c) override;

    // Hands the node the race controller and the player's car; called right after cloning.
    void Referrer(GameController* gctr, platform::SceneNode* p);
    bool hasMoveLeftRight() const { return _hasMoveLeftRight; }
    bool inImpact() const { return _inImpact; }
    void setInImpact(bool v) { _inImpact = v; }

    // Gives this node's points to the player once.
    virtual void AddScore();

    static bool IsEnemyTag(const std::string& tag) { return tag.rfind("enemy", 0) == 0; }
    static bool IsTruckTag(const std::string& tag) { return tag == "struck_1" || tag == "struck_2"; }

protected:
    // Score line, removal and scroll at traffic speed; false when the node was removed.
    bool BaseStep();
    // True (and the node is destroyed) when its y has left the play area.
    bool RemoveIfOutside();
    // Moves the node down by the given speed in its own axes for this frame.
    void Scroll(float downSpeed);
    // Clones the explosion here and removes this node.
    void Explode();
    // Slides the local x from where it is to the target over the duration; a bump stops it.
    platform::FrameRoutine OneWayMove(float target, float duration);
    double Now() const;

    platform::Ref<GameController> _gameController;
    platform::NodeRef _player;
    bool _hasMoveLeftRight = false;
    bool _inImpact = false;
    bool _addedScore = false;
};

// A second plain traffic car: the base step, the base contact rule and the base points.
class EnemyController4 : public EnemyController1 {};

}  // namespace rb
