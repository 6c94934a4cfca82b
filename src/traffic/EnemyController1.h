#pragma once
// EnemyController1: the base behaviour of everything that comes down the road. It scrolls at the
// speed difference, scores once when passed, leaves the play area and reacts to contacts by tag.
#include "platform/core/Behaviour.h"
#include "platform/scene/FieldBinder.h"

namespace rb {

class GameController;

class EnemyController1 : public platform::Behaviour {
public:
    platform::TemplateRef boomTemplate;

    // Hands the node the race controller and the player's car; called right after cloning.
    void Referrer(GameController* gctr, platform::SceneNode* p) {
        _gameController = gctr;
        _player = p;
    }
    bool hasMoveLeftRight() const { return _hasMoveLeftRight; }
    void setHasMoveLeftRight(bool v) { _hasMoveLeftRight = v; }
    bool inImpact() const { return _inImpact; }
    void setInImpact(bool v) { _inImpact = v; }

protected:
    platform::Ref<GameController> _gameController;
    platform::NodeRef _player;
    bool _hasMoveLeftRight = false;
    bool _inImpact = false;
    bool _addedScore = false;
};

}  // namespace rb
