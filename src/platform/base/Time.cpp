#include "platform/base/Time.h"

namespace platform {

void Time::Advance(double realDelta, bool frozen) {
    if (realDelta < 0) realDelta = 0;
    if (realDelta > kMaxRealDelta) realDelta = kMaxRealDelta;
    realDelta_ = static_cast<float>(realDelta);
    delta_ = frozen ? 0.0f : realDelta_ * timeScale_;
    realTime_ += realDelta;
    gameTime_ += delta_;
    ++frame_;
}

}  // namespace platform
