/*
 * Turns each frame's real duration into clamped and scaled time.
 */
#include "engine/core/clock.h"

#include <algorithm>
#include <cmath>

namespace eyrie {

void Clock::setTimeScale(float scale) {
    // std::clamp would let NaN through into the times.
    if (!std::isfinite(scale)) {
        scale = 1.0f;
    }
    timeScale_ = std::clamp(scale, 0.0f, kMaxTimeScale);
}

void Clock::beginFrame(double realDelta) {
    realDelta = std::max(0.0, realDelta);
    ++frameCount_;
    realTime_ += realDelta;
    // At scale 2, a 0.25 s frame adds 0.1 unscaled and 0.2 scaled seconds.
    unscaledDelta_ = std::min(realDelta, kMaxFrameDelta);
    deltaTime_ = unscaledDelta_ * timeScale_;
    unscaledTime_ += unscaledDelta_;
    time_ += deltaTime_;
}

}  // namespace eyrie
