#pragma once
// PlayerController: the player's car. Steering, contacts and their effects, the start sequence,
// the fuel clock, the head-up texts and the engine sound.
#include "platform/audio/AudioRef.h"
#include "platform/core/Behaviour.h"
#include "platform/scene/FieldBinder.h"

namespace rb {

class GameController;

class PlayerController : public platform::Behaviour {
public:
    platform::TemplateRef boomTemplate;
    platform::NodeRef playerShadow, petrolText, speedText, timeText, scoreText;
    platform::Ref<GameController> gameController;

    // Adds points to the run's score and rewrites the score text.
    void AddScore(int scr);
};

}  // namespace rb
