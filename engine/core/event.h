// `Event`: a list of calls configured in content (a button's press, a slider's change), plus
// listeners added in code. Each call names a target object and one of its components' registered
// methods, or a class whose single `instance` is looked up when the event is raised, so a call can
// reach an object of a later scene.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/value.h"

namespace eyrie {

class Entity;

struct BoundCall {
    Ref<Entity> target;      // empty for instance calls
    std::string targetPath;  // as content wrote it, for messages
    std::string component;   // the component class on the target; "" for the entity's own methods
    std::string instanceOf;  // instead of a target: this class's single instance, read when raised
    std::string method;
    Value argument;  // monostate: the method takes none
};

class Event {
  public:
    std::vector<BoundCall> calls;

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    bool empty() const { return calls.empty() && listeners_.empty(); }

    // Runs every call in order, then every listener. A call that cannot reach its target (destroyed,
    // or no instance yet) logs one line; the others still run.
    void raise() const;

  private:
    std::vector<std::function<void()>> listeners_;
};

// Methods every object has, callable from events without naming a component.
struct EntityMethod {
    std::string_view name;
    ValueKind argument;
    void (*call)(Entity&, const Value&);
};
const EntityMethod* findEntityMethod(std::string_view name);
const std::vector<EntityMethod>& entityMethods();

}  // namespace eyrie
