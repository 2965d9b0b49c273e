/*
 * Passes a component's requests on to the engine of its entity, so enabling, routines and delayed
 * calls are all handled in one place. The engine is reached through entity_, which must be set
 * before these calls are made; only destroyRequested tests it for null.
 */
#include "engine/core/component.h"

#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/reflection.h"

namespace eyrie {

Component::~Component() = default;

const HookCalls& virtualHookCalls() {
    static constexpr HookCalls calls = detail::makeHookCalls<Component>();
    return calls;
}

Transform& Component::transform() const {
    return entity_->transform();
}

Engine& Component::engine() const {
    return entity_->engine();
}

bool Component::destroyRequested() const {
    return destroyRequested_ || (entity_ && entity_->destroyRequested());
}

void Component::setEnabled(bool enabled) {
    engine().setComponentEnabled(*this, enabled);
}

std::string_view Component::typeName() const {
    // Unregistered classes fall back to the typeid name, whose spelling depends on the compiler.
    return type_ ? std::string_view(type_->name) : typeid(*this).name();
}

RoutineId Component::startRoutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    engine().stopRoutine(*this, id);
}

void Component::stopAllRoutines() {
    engine().stopRoutines(*this);
}

void Component::invoke(std::function<void()> call, double seconds) {
    engine().invoke(*this, std::move(call), seconds);
}

void Component::invoke(std::string_view method, double seconds) {
    const MethodInfo* info = type_ ? type_->method(method) : nullptr;
    if (!info || info->argument != ValueKind::None) {
        engine().log().write("invoke: " + std::string(typeName()) + " has no method " + std::string(method) +
                             " without arguments");
        return;
    }
    // The lambda holds a Ref and tests it, since the component may be gone when the delay ends.
    Ref<Component> self(this);
    engine().invoke(
        *this,
        [self, info] {
            if (self)
                info->call(*self, Value{});
        },
        seconds);
}

void Component::cancelInvokes() {
    engine().cancelInvokes(*this);
}

}  // namespace eyrie
