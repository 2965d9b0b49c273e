// The animation module's per-run state: the clip library and every animated component (animators,
// clip players, trails, particle bursts, pop-in tweens), all advanced in the frame's system update,
// after routines and delayed calls.
//
//   installAnimation(engine);                                  // once per run
//   loadAnimationLibrary(engine, "content", problems);         // the clips
//   registerAnimationTypes();                                   // "Animator", "ClipAnimation", ...
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/core.h"

namespace eyrie {

class AnimationSystem;

// The frame's time steps: each animated component picks scaled or unscaled time.
struct FrameTimes {
    double scaled = 0;
    double unscaled = 0;
    double pick(bool unscaledTime) const { return unscaledTime ? unscaled : scaled; }
};

// Base of the module's components: joins the system while active and is advanced by it once per
// frame. Subclasses that override onActivate/onDeactivate call these first.
class AnimatedComponent : public Component {
  public:
    void onActivate() override;
    void onDeactivate() override;
    virtual void animate(const FrameTimes& times) = 0;

  protected:
    AnimationSystem* animationSystem() const { return system_; }

  private:
    friend class AnimationSystem;
    AnimationSystem* system_ = nullptr;
    std::int32_t slot_ = -1;
};

class AnimationSystem : public EngineSystem {
  public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}
    static AnimationSystem* of(const Engine& engine);

    // Adds a clip (replacing one of the same name; clips that are playing keep their old data) and
    // lists its name in the run's asset catalogue.
    void addClip(AnimationClip clip);
    std::shared_ptr<const AnimationClip> clip(std::string_view name) const;
    std::vector<std::string> clipNames() const;  // sorted
    std::vector<std::shared_ptr<const AnimationClip>> clips() const;

    void update() override;
    std::size_t animatedCount() const;  // components joined right now
    Engine& engine() const { return engine_; }

  private:
    friend class AnimatedComponent;
    void join(AnimatedComponent& component);
    void leave(AnimatedComponent& component);
    void compact();

    Engine& engine_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    // Components that leave become null until the next update closes the gaps, so one may leave (be
    // deactivated or destroyed) from inside another's animate.
    std::vector<AnimatedComponent*> animated_;
    bool holes_ = false;
};

// Installs the system once (later calls return the installed one).
AnimationSystem& installAnimation(Engine& engine);

// Registers "Animator", "ClipAnimation", "TrailRenderer", "ParticleBurst" and "PopInTween".
void registerAnimationTypes();

}  // namespace eyrie
