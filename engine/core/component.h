// `Component`: the base of every behaviour. The engine calls its hooks at fixed moments of an entity's
// life and of each frame (the order is documented in docs/architecture.md and pinned by tests).
// Override only the hooks you need: the frame loop walks only components that implement a hook.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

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

class Component;
struct HookCalls;

// One component on one of the engine's per-frame hook lists, with the calls of its class.
struct HookEntry {
    Component* component;  // null once taken off the list during a pass
    const HookCalls* calls;
};

// The per-frame hooks that go through the engine's lists, in the order HookCalls holds them.
enum class FrameHook { Frame, Physics, Gui };

// How the frame loop calls one class's per-frame hooks (indexed by FrameHook). A component made as
// exactly class T gets hookCallsOf<T>(): no virtual call, and a stretch of listed components of that
// class is called in one loop into which the hook is inlined. Any other component gets
// virtualHookCalls(), whose calls are virtual.
struct HookCalls {
    // Calls the hook on entries[at] and on the entries right after it with the same calls, skipping null
    // components, and returns the index after the last one. It reads `entries` afresh after every call:
    // a hook may list more components (they go past `end` and wait for the next pass).
    std::size_t (*stretch[3])(std::vector<HookEntry>& entries, std::size_t at, std::size_t end);
};
template <class T>
const HookCalls& hookCallsOf();
const HookCalls& virtualHookCalls();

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
    const HookCalls* calls_ = &virtualHookCalls();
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

namespace detail {

// Calls the hook T declares (or inherits) without a virtual call; only for a component whose class is
// exactly T.
template <class T, FrameHook kHook>
void callDirect(Component& component) {
    T& self = static_cast<T&>(component);
    if constexpr (kHook == FrameHook::Frame)
        self.T::onFrame();
    else if constexpr (kHook == FrameHook::Physics)
        self.T::onPhysicsStep();
    else
        self.T::onGui();
}

template <FrameHook kHook>
void callVirtual(Component& component) {
    if constexpr (kHook == FrameHook::Frame)
        component.onFrame();
    else if constexpr (kHook == FrameHook::Physics)
        component.onPhysicsStep();
    else
        component.onGui();
}

// T = Component stands for any class: the hook is found by a virtual call.
template <class T, FrameHook kHook>
void callHook(Component& component) {
    if constexpr (std::is_same_v<T, Component>)
        callVirtual<kHook>(component);
    else
        callDirect<T, kHook>(component);
}

template <void (*kCall)(Component&)>
std::size_t callStretch(std::vector<HookEntry>& entries, std::size_t at, std::size_t end) {
    const HookCalls* calls = entries[at].calls;
    do {
        if (Component* c = entries[at].component)
            kCall(*c);
        ++at;
    } while (at < end && entries[at].calls == calls);
    return at;
}

template <class T>
constexpr HookCalls makeHookCalls() {
    using enum FrameHook;
    return {{&callStretch<&callHook<T, Frame>>, &callStretch<&callHook<T, Physics>>,
             &callStretch<&callHook<T, Gui>>}};
}

}  // namespace detail

template <class T>
const HookCalls& hookCallsOf() {
    static constexpr HookCalls calls = detail::makeHookCalls<T>();
    return calls;
}

}  // namespace eyrie
