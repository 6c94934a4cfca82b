#include "platform/behaviours/SpriteAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/core/FieldBinder.h"

namespace platform {

void SpriteAnimator::Bind(FieldBinder& b) {
    b.String("prefix", prefix);
    b.Int("count", count);
    b.Float("duration", duration);
    b.Bool("loop", loop);
}

void SpriteAnimator::Start() {
    frames_.clear();
    for (int i = 0; i < count; ++i) {
        std::string error;
        SpriteRef s = world().assets().Sprite(prefix + std::to_string(i), &error);
        if (!s) {
            Log::Error("SpriteAnimator on '" + node().path() + "': frame '" + prefix + std::to_string(i) +
                       "' cannot be loaded (" + error + "); check the prefix and count fields");
            frames_.clear();
            return;
        }
        frames_.push_back(std::move(s));
    }
    Show(0);
}

void SpriteAnimator::Update() {
    if (frames_.empty() || duration <= 0) return;
    elapsed_ += world().time().deltaTime();
    float perFrame = duration / static_cast<float>(frames_.size());
    int f = static_cast<int>(std::floor(elapsed_ / perFrame));
    int n = static_cast<int>(frames_.size());
    f = loop ? f % n : std::min(f, n - 1);
    if (f != frame_) Show(f);
}

void SpriteAnimator::Show(int frame) {
    frame_ = frame;
    if (!node().sprite) node().sprite.emplace();
    node().sprite->sprite = frames_[static_cast<size_t>(frame)];
}

}  // namespace platform
