/*
 * Holds the named clips and a list of the active animated components, which update walks once per
 * call. Components join on activation and remember their index in slot_, so leaving needs no
 * search. Leaving only blanks the slot; compact later closes the gaps and renumbers the rest, so
 * indexes stay fixed during a walk.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/clip_animation.h"
#include "engine/animation/particle_burst.h"
#include "engine/animation/pop_in_tween.h"
#include "engine/animation/trail_renderer.h"

namespace eyrie {

namespace {
const int kNoSystemNotice = 0;  // its address keys the run's "said once" flag
}

// Without the system the component never joins and system_ stays null, so onDeactivate does
// nothing. The run slot limits the log line to one per run, however many components activate.
void AnimatedComponent::onActivate() {
    AnimationSystem* system = AnimationSystem::of(engine());
    if (!system) {
        bool& said = engine().runSlot<bool>(&kNoSystemNotice, false);
        if (!said)
            engine().log().write("animation: the animation system is not installed; nothing animates");
        said = true;
        return;
    }
    system->join(*this);
}

void AnimatedComponent::onDeactivate() {
    if (system_)
        system_->leave(*this);
}

AnimationSystem* AnimationSystem::of(const Engine& engine) {
    return engine.system<AnimationSystem>();
}

void AnimationSystem::addClip(AnimationClip clip) {
    engine_.assets().add(AssetKind::Clip, clip.name);
    // Copied first because the right side of the assignment is evaluated before the left, which
    // would leave clip.name moved from. Adding a name again replaces the entry, while holders of
    // the old shared pointer keep the old clip.
    std::string name = clip.name;
    clips_[std::move(name)] = std::make_shared<const AnimationClip>(std::move(clip));
}

std::shared_ptr<const AnimationClip> AnimationSystem::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AnimationSystem::clipNames() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_)
        out.push_back(name);
    return out;
}

std::vector<std::shared_ptr<const AnimationClip>> AnimationSystem::clips() const {
    std::vector<std::shared_ptr<const AnimationClip>> out;
    for (const auto& [name, clip] : clips_)
        out.push_back(clip);
    return out;
}

void AnimationSystem::join(AnimatedComponent& component) {
    if (component.system_)
        return;
    component.system_ = this;
    component.slot_ = static_cast<std::int32_t>(animated_.size());
    animated_.push_back(&component);
}

// Relies on slot_ matching the component's place in animated_, which join and compact maintain.
void AnimationSystem::leave(AnimatedComponent& component) {
    if (component.system_ != this)
        return;
    animated_[static_cast<std::size_t>(component.slot_)] = nullptr;
    component.system_ = nullptr;
    component.slot_ = -1;
    holes_ = true;  // closed at the next update, so a scene's teardown stays linear
}

// Keeps join order. If slots 0, 1 and 2 are in use and 1 leaves, the component at 2 moves to 1 and
// its slot_ must follow.
void AnimationSystem::compact() {
    std::erase(animated_, nullptr);
    for (std::size_t i = 0; i < animated_.size(); ++i)
        animated_[i]->slot_ = static_cast<std::int32_t>(i);
    holes_ = false;
}

void AnimationSystem::update() {
    if (holes_)
        compact();
    const FrameTimes times{engine_.clock().deltaTime(), engine_.clock().unscaledDeltaTime()};
    // Components that join during the walk are advanced from the next frame on.
    const std::size_t count = animated_.size();
    // Walks by index because a join inside animate can reallocate the vector and invalidate
    // iterators.
    for (std::size_t i = 0; i < count; ++i) {
        AnimatedComponent* c = animated_[i];
        // The null test covers components that left earlier in this same walk.
        if (c && c->isActiveAndEnabled() && !c->entity().destroyRequested())
            c->animate(times);
    }
    if (holes_)
        compact();
}

// Counts entries rather than using size(), since blanked slots can remain until the next compact.
std::size_t AnimationSystem::animatedCount() const {
    return static_cast<std::size_t>(std::count_if(animated_.begin(), animated_.end(),
                                                  [](const AnimatedComponent* c) { return c != nullptr; }));
}

// Repeated calls return the system already installed, so its clips and joined components are kept.
AnimationSystem& installAnimation(Engine& engine) {
    if (AnimationSystem* existing = AnimationSystem::of(engine))
        return *existing;
    return engine.addSystem(std::make_unique<AnimationSystem>(engine));
}

void registerAnimationTypes() {
    auto& registry = TypeRegistry::global();
    registry.add<Animator>("Animator");
    registry.add<ClipAnimation>("ClipAnimation");
    registry.add<TrailRenderer>("TrailRenderer");
    registry.add<ParticleBurst>("ParticleBurst");
    registry.add<PopInTween>("PopInTween");
}

}  // namespace eyrie
