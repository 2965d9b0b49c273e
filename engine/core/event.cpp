/*
 * Runs the calls and listeners bound to an event, and holds the table of methods that belong to
 * entities themselves. Raising hands each call to `run`, which either uses that table or resolves
 * a component first and looks the method up in its reflected type. Targets are resolved anew at
 * each raise, and a call that cannot be resolved ends in a log line, so the next one still gets
 * its turn.
 */
#include "engine/core/event.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace eyrie {

namespace {

void report(const std::string& line) {
    if (Engine* engine = Engine::currentOrNull())
        engine->log().write(line);
}

std::string describeCall(const BoundCall& call) {
    if (!call.instanceOf.empty())
        return call.instanceOf + ".instance." + call.method;
    return call.targetPath + (call.component.empty() ? "" : ":" + call.component) + "." + call.method;
}

// The component a call runs on, or null (with a log line) when it cannot be reached now.
Component* targetOf(const BoundCall& call) {
    if (!call.instanceOf.empty()) {
        const ComponentType* type = TypeRegistry::global().find(call.instanceOf);
        // An unknown class, a class that declares no instance and an instance that is not set now
        // all end as null here.
        Component* instance = type && type->instance ? type->instance() : nullptr;
        if (!instance)
            report("event: " + describeCall(call) + " skipped: " + call.instanceOf + " has no instance");
        return instance;
    }
    if (!call.target) {
        report("event: " + describeCall(call) + " skipped: its object is gone");
        return nullptr;
    }
    Component* component = call.target->getByTypeName(call.component);
    if (!component)
        report("event: " + describeCall(call) + " skipped: the object has no " + call.component);
    return component;
}

void run(const BoundCall& call) {
    // With neither a class nor a component named, the method is looked up among the entity's own,
    // such as `setActive`.
    if (call.instanceOf.empty() && call.component.empty()) {
        const EntityMethod* method = findEntityMethod(call.method);
        if (call.target && method)
            method->call(*call.target, call.argument);
        else
            report("event: " + describeCall(call) + " skipped: its object is gone");
        return;
    }
    Component* component = targetOf(call);
    if (!component)
        return;
    const MethodInfo* method = component->type() ? component->type()->method(call.method) : nullptr;
    if (!method) {
        report("event: " + describeCall(call) + " skipped: no such method");
        return;
    }
    // The argument must already hold the method's kind: the registered wrapper reads it with
    // `std::get`, which throws on another kind.
    method->call(*component, call.argument);
}

}  // namespace

void Event::raise() const {
    // Copies: a call may change this event (a panel rebinding its button) while it runs.
    const std::vector<BoundCall> snapshot = calls;
    // A listener added during this raise first runs at the next one; one removed during it still
    // runs now.
    const auto listeners = listeners_;
    for (const BoundCall& call : snapshot)
        run(call);
    for (const auto& listener : listeners)
        listener();
}

const std::vector<EntityMethod>& entityMethods() {
    static const std::vector<EntityMethod> methods = {
        {"setActive", ValueKind::Bool, [](Entity& e, const Value& v) { e.setActive(std::get<bool>(v)); }},
    };
    return methods;
}

const EntityMethod* findEntityMethod(std::string_view name) {
    for (const EntityMethod& m : entityMethods()) {
        if (m.name == name)
            return &m;
    }
    return nullptr;
}

}  // namespace eyrie
