// The engine's time: frame time (scaled and unscaled), the physics step, the time scale, game time,
// real time since start and the frame count. Owned by the Engine; read it through Engine::clock().
#pragma once

#include <cstdint>

namespace eyrie {

class Clock {
  public:
    static constexpr double kPhysicsStep = 0.02;   // seconds of scaled time per physics step
    static constexpr double kMaxFrameDelta = 0.1;  // a stall never advances the game more than this
    static constexpr float kMaxTimeScale = 100.0f;

    float timeScale() const { return timeScale_; }
    // Negative scales make no sense for a game clock; they are clamped to 0 (and huge ones to 100).
    void setTimeScale(float scale);

    // Scaled and clamped; inside a physics step it is the step's time.
    double deltaTime() const { return inPhysicsStep_ ? kPhysicsStep : deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDelta_; }  // clamped, not scaled
    double physicsStepTime() const { return kPhysicsStep; }
    double time() const { return time_; }                  // scaled game time since start
    double unscaledTime() const { return unscaledTime_; }  // sum of unscaled frame deltas
    double realTime() const { return realTime_; }          // real seconds since start, never clamped
    std::uint64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // Called by the engine's frame loop.
    void beginFrame(double realDelta);
    void setInPhysicsStep(bool inside) { inPhysicsStep_ = inside; }

  private:
    float timeScale_ = 1.0f;
    double deltaTime_ = 0;
    double unscaledDelta_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realTime_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace eyrie
