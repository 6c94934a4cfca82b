#pragma once
// SpriteAnimator: plays a numbered run of sprites on its node's sprite, PREFIX0 .. PREFIX(count-1),
// evenly over `duration` seconds of scaled time (so a pause holds the frame), once or looping.
//
//   "behaviours": [{"type": "SpriteAnimator",
//                   "fields": {"prefix": "boom_", "count": 8, "duration": 1}}]
// A frame sprite that cannot be found is logged once and the node keeps the sprite it has.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/SpriteAsset.h"

namespace platform {

class SpriteAnimator : public Behaviour {
public:
    std::string prefix;
    int count = 1;
    float duration = 1;
    bool loop = false;

    void Bind(FieldBinder& b) override;
    void Start() override;
    void Update() override;

    // The frame shown now (0 .. count-1).
    int frame() const { return frame_; }

private:
    void Show(int frame);
    std::vector<SpriteRef> frames_;
    float elapsed_ = 0;
    int frame_ = 0;
};

}  // namespace platform
