// `Component`: the base of every behaviour. The engine calls its hooks at fixed moments of an entity's
// life and of each frame (the order is documented in docs/architecture.md and pinned by tests).
// Override only the hooks you need: the frame loop walks only components that implement a hook.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eyrie {

class Collider;
class Engine;
class Entity;
class Transform;
struct ComponentType;

// Which per-frame hooks a component type implements.
enum HookBit : unsigned {
    kHookStart = 1u << 0,
    kHookFrame = 1u << 1,
    kHookPhysics = 1u << 2,
    kHookGui = 1u << 3,
    kHookTrigger = 1u << 4,
    kAllHooks = 0x1Fu,
};

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    // Hooks, all optional.
    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onDeactivate() {}
    virtual void onGui() {}
    virtual void onDestroy() {}

    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    // Disabling calls onDeactivate and stops the per-frame hooks; routines keep running.
    void setEnabled(bool enabled);
    // Enabled, on an entity that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return activated_; }
    // True once destroy was requested for it or its entity: gone from lookups, removed at the end of
    // the frame (until then its hooks may still be listed for this frame).
    bool destroyRequested() const;

    // The per-frame hooks this component's class implements (HookBit flags).
    unsigned hooks() const { return hooks_; }
    // The registered type (name, fields, methods); null for unregistered test components.
    const ComponentType* type() const { return type_; }
    std::string_view typeName() const;

    // Routines: coroutines owned by this component. The routine runs at once up to its first wait.
    // It ends with the entity's deactivation, its destruction and its scene.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Delayed calls, counted in scaled time; dropped when the component is destroyed.
    void invoke(std::function<void()> call, double seconds);
    // Calls a registered method by name after `seconds`; an unknown name logs one line.
    void invoke(std::string_view method, double seconds);
    void cancelInvokes();

  private:
    friend class Engine;
    friend class Entity;

    Entity* entity_ = nullptr;
    const ComponentType* type_ = nullptr;
    unsigned hooks_ = kAllHooks;
    bool enabled_ = true;
    bool created_ = false;    // onCreate has run
    bool activated_ = false;  // onActivate has run and onDeactivate not yet
    bool started_ = false;
    bool destroyRequested_ = false;
    bool ownsRoutines_ = false;  // has ever started a routine; others skip the routine scans
    // Position in the engine's per-hook lists (start, frame, physics, gui); -1 when not listed.
    std::int32_t slots_[4] = {-1, -1, -1, -1};
};

// The per-frame hooks that T overrides, found at compile time: &T::onFrame names Component's own
// function exactly when T (and every base between) does not override it.
template <class T>
constexpr unsigned hooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    unsigned mask = 0;
    if (!std::is_same_v<decltype(&T::onStart), void (Component::*)()>)
        mask |= kHookStart;
    if (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>)
        mask |= kHookFrame;
    if (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
        mask |= kHookPhysics;
    if (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>)
        mask |= kHookGui;
    if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>)
        mask |= kHookTrigger;
    if (!std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>)
        mask |= kHookTrigger;
    if (!std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
        mask |= kHookTrigger;
    return mask;
}

}  // namespace eyrie
