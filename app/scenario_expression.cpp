/*
 * Turns a parsed expression into a Place, a pair of closures that read and write the live value,
 * and compares or assigns values through it. resolve() branches on the root; for a component it
 * finds the one target, memberOf() makes a Place for the first member and partOf() wraps it for
 * each further one, so a write to a part goes back out as a write of the whole. The closures fetch
 * the value anew on each call, so one Place can be read repeatedly while the game runs. Failures
 * come back as a Problem holding what was expected and what was found.
 */
#include "app/scenario_expression.h"
#include "app/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eyrie::app::scenario {

namespace {

// What the engine itself exposes on every component (through its entity and transform), whatever the
// component's own reflected fields. Engine parts that only some components have (a label's text, a
// slider's value, a group's alpha, a sound's isPlaying) are added here with `appliesTo`.
struct EnginePart {
    std::string_view name;
    ValueKind kind;
    bool (*appliesTo)(const Component&);  // null: every component
    Value (*get)(const Component&);
    void (*set)(Component&, const Value&);  // null: read-only
};

// Built on first use and never changed afterwards, which lets enginePartPlace() keep references to
// its entries inside closures. The setters call std::get without a check, so a value must already
// have the listed kind; assign() converts it first. Note that active is read with
// activeInHierarchy() but written with setActive().
const std::vector<EnginePart>& engineParts() {
    static const std::vector<EnginePart> parts = {
        {"active", ValueKind::Bool, nullptr,
         [](const Component& c) { return Value(c.entity().activeInHierarchy()); },
         [](Component& c, const Value& v) { c.entity().setActive(std::get<bool>(v)); }},
        {"enabled", ValueKind::Bool, nullptr, [](const Component& c) { return Value(c.enabled()); },
         [](Component& c, const Value& v) { c.setEnabled(std::get<bool>(v)); }},
        {"position", ValueKind::Vector, nullptr,
         [](const Component& c) { return Value(c.transform().position()); },
         [](Component& c, const Value& v) { c.transform().setPosition(std::get<Vec3>(v)); }},
        {"euler", ValueKind::Vector, nullptr, [](const Component& c) { return Value(c.transform().euler()); },
         [](Component& c, const Value& v) { c.transform().setEuler(std::get<Vec3>(v)); }},
        {"scale", ValueKind::Vector, nullptr,
         [](const Component& c) { return Value(c.transform().localScale()); },
         [](Component& c, const Value& v) { c.transform().setLocalScale(std::get<Vec3>(v)); }},
    };
    return parts;
}

// Used where the kind is the reason for the failure, so that the text "5" and the number 5 can be
// told apart in the message.
std::string describeWithKind(const Value& value) {
    return describeValue(value) + " (" + kindName(kindOf(value)) + ")";
}

// Holds a Ref instead of a plain pointer because the component may go away while the Place is
// kept: reads then give an empty Value and writes are skipped. The field is captured by reference,
// so its FieldInfo must outlive the Place.
Place fieldPlace(Component& component, const FieldInfo& field) {
    Ref<Component> target(component);
    return Place{[target, &field](ValueKind) { return target ? field.get(*target) : Value{}; },
                 [target, &field](const Value& v) -> std::optional<Problem> {
                     if (target)
                         field.set(*target, v);
                     return std::nullopt;
                 },
                 field.kind};
}

Place enginePartPlace(Component& component, const EnginePart& part) {
    Ref<Component> target(component);
    Place place{[target, &part](ValueKind) { return target ? part.get(*target) : Value{}; }, nullptr,
                part.kind};
    // For a read-only part `set` stays null, and that null is what assign() and partOf() test.
    if (part.set) {
        place.set = [target, &part](const Value& v) -> std::optional<Problem> {
            if (target)
                part.set(*target, v);
            return std::nullopt;
        };
    }
    return place;
}

// Reflected fields are looked up before engine parts, so a component's own field named enabled
// hides the engine's.
std::variant<Place, Problem> memberOf(Component& component, const std::string& head,
                                      const std::string& member) {
    const ComponentType* type = component.type();
    if (type) {
        if (const FieldInfo* field = type->field(member))
            return fieldPlace(component, *field);
    }
    // The names are gathered during the search and used only in the Problem. They are complete
    // exactly when nothing matched; parts that do not apply to this component are left out.
    std::vector<std::string> names;
    for (const EnginePart& part : engineParts()) {
        if (part.appliesTo && !part.appliesTo(component))
            continue;
        if (part.name == member)
            return enginePartPlace(component, part);
        names.emplace_back(part.name);
    }
    std::vector<std::string> fields;
    if (type) {
        for (const auto& f : type->fields)
            fields.push_back(f.name);
    }
    return Problem{"a field " + member + " on " + head,
                   "its fields: " + (fields.empty() ? std::string("none") : join(fields)) +
                       "; engine parts: " + join(names)};
}

// x, y, z of a vector and r, g, b, a of a colour, read and written through the whole value.
std::variant<Place, Problem> partOf(const Place& whole, const std::string& head, const std::string& member) {
    // The whole is read once here to tell a vector from a colour and to fix the index. An empty
    // value, from a component that is gone, ends in the last branch as a Problem.
    const Value value = whole.get(ValueKind::None);
    int index = -1;
    if (std::holds_alternative<Vec3>(value)) {
        static const std::string_view names[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            if (names[i] == member)
                index = i;
        }
        if (index < 0)
            return Problem{"x, y or z after " + head, "\"" + member + "\""};
    } else if (std::holds_alternative<Color>(value)) {
        static const std::string_view names[] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i) {
            if (names[i] == member)
                index = i;
        }
        if (index < 0)
            return Problem{"r, g, b or a after " + head, "\"" + member + "\""};
    } else {
        return Problem{"a vector or colour before ." + member, head + " is " + describeWithKind(value)};
    }
    // Returns a reference into the Value it is given, so that Value must stay alive while the
    // reference is used. The same lambda serves the getter and the setter.
    auto component = [index](Value& v) -> float& {
        if (auto* vec = std::get_if<Vec3>(&v))
            return (*vec)[index];
        Color& c = std::get<Color>(v);
        float* parts[] = {&c.r, &c.g, &c.b, &c.a};
        return *parts[index];
    };
    Place place{[whole, component](ValueKind) {
                    Value v = whole.get(ValueKind::None);
                    if (std::holds_alternative<std::monostate>(v))
                        return v;
                    return Value(component(v));
                },
                nullptr, ValueKind::Float};
    // A part can be written only if its whole can: x of a read-only vector is read-only too.
    if (whole.set) {
        // Reads the whole, changes one float and writes the whole back, so the other parts keep
        // their current values. Setting y to 5 on a position of (1, 2, 3) writes (1, 5, 3).
        place.set = [whole, component](const Value& part) {
            Value v = whole.get(ValueKind::None);
            if (std::holds_alternative<std::monostate>(v))
                return std::optional<Problem>{};
            // std::get<float> throws on another kind; the Place declares Float, so assign() has
            // converted the value by now.
            component(v) = std::get<float>(part);
            return whole.set(v);
        };
    }
    return place;
}

// The kind stays None because a key can hold a number or a text, so the setter decides from the
// value it gets.
Place storePlace(Engine& engine, const std::string& key) {
    Engine* e = &engine;
    auto get = [e, key](ValueKind wanted) {
        switch (e->store().kind(key)) {
            case ProgressStore::Kind::Text:
                return Value(e->store().getText(key));
            case ProgressStore::Kind::Integer:
                return Value(e->store().getInt(key));
            case ProgressStore::Kind::Absent:
                break;
        }
        // An absent key gives "" only when a text is wanted and 0 for every other kind, so
        // `store.coins == 0` holds before anything was stored under coins.
        return wanted == ValueKind::Text ? Value(std::string()) : Value(std::int32_t{0});
    };
    auto set = [e, key](const Value& v) -> std::optional<Problem> {
        if (const auto* text = std::get_if<std::string>(&v)) {
            e->store().setText(key, *text);
            return std::nullopt;
        }
        // Anything but a text has to convert to a whole number; if it does not, the store is left
        // untouched and the Problem shows the value with its kind.
        if (const auto whole = convertValue(v, ValueKind::Int)) {
            e->store().setInt(key, std::get<std::int32_t>(*whole));
            return std::nullopt;
        }
        return Problem{"a whole number or a text for store." + key, describeWithKind(v)};
    };
    return Place{get, set, ValueKind::None};
}

// The wanted kind is ignored, since these values have a fixed kind of their own.
Place readOnly(std::function<Value()> get) {
    return Place{[get = std::move(get)](ValueKind) { return get(); }, nullptr, ValueKind::None};
}

// Captures the clock's address, so the engine must outlive the Place. parseExpression() accepts
// only scale, frame, game and real, which is why the last return can stand for real without a
// test.
Place timePlace(Engine& engine, const std::string& member) {
    Clock* clock = &engine.clock();
    if (member == "scale") {
        return Place{[clock](ValueKind) { return Value(clock->timeScale()); },
                     [clock](const Value& v) -> std::optional<Problem> {
                         clock->setTimeScale(std::get<float>(v));
                         return std::nullopt;
                     },
                     ValueKind::Float};
    }
    if (member == "frame") {
        // A Value holds 32-bit whole numbers, so the count is capped: past 2147483647 it stays
        // there instead of turning negative in the cast.
        return readOnly([clock] {
            const auto frames =
                std::min<std::uint64_t>(clock->frameCount(), std::numeric_limits<std::int32_t>::max());
            return Value(static_cast<std::int32_t>(frames));
        });
    }
    if (member == "game")
        return readOnly([clock] { return Value(static_cast<float>(clock->time())); });
    return readOnly([clock] { return Value(static_cast<float>(clock->realTime())); });
}

// The parser lets only name and index through, so whatever is not name is index.
Place scenePlace(Engine& engine, const std::string& member) {
    Engine* e = &engine;
    if (member == "name")
        return readOnly([e] { return Value(e->activeSceneName()); });
    return readOnly([e] { return Value(static_cast<std::int32_t>(e->activeSceneIndex())); });
}

// A bool does not count as a number, so comparing a true field with 1 gives a Problem and not a
// match.
bool isNumber(const Value& v) {
    return std::holds_alternative<std::int32_t>(v) || std::holds_alternative<float>(v);
}

// Call only when isNumber(v) holds, as std::get throws otherwise. A double represents every 32-bit
// whole number exactly.
double toNumber(const Value& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v))
        return *i;
    return std::get<float>(v);
}

// The tolerance is absolute, not relative to the size of the numbers. NaN is near nothing, so ==
// fails on it and != holds.
bool near(double a, double b) {
    return std::fabs(a - b) <= kTolerance;
}

bool compareNumbers(double a, Op op, double b) {
    switch (op) {
        case Op::Equal:
            return near(a, b);
        case Op::NotEqual:
            return !near(a, b);
        case Op::Less:
            return a < b - kTolerance;
        case Op::LessOrEqual:
            return a <= b + kTolerance;
        case Op::Greater:
            return a > b + kTolerance;
        case Op::GreaterOrEqual:
            return a >= b - kTolerance;
        // compare() turns these two away before it gets here; the cases are listed so that the
        // switch covers every operator.
        case Op::Contains:
        case Op::Lacks:
            break;
    }
    return false;
}

// Both values must hold the same kind, which compare() checks beforehand. Each part is compared on
// its own, so one part outside the tolerance makes the values differ.
bool sameVector(const Value& a, const Value& b) {
    if (const auto* u = std::get_if<Vec3>(&a)) {
        const Vec3& v = std::get<Vec3>(b);
        return near(u->x, v.x) && near(u->y, v.y) && near(u->z, v.z);
    }
    const Color& c = std::get<Color>(a);
    const Color& d = std::get<Color>(b);
    return near(c.r, d.r) && near(c.g, d.g) && near(c.b, d.b) && near(c.a, d.a);
}

}  // namespace

// With a path only that one object is searched; without one the type must occur exactly once among
// the results, because taking the first of several would make a script depend on their order.
std::variant<Component*, Problem> findTarget(Engine& engine, const Expression& expression) {
    const std::string& type = expression.name;
    if (expression.path) {
        const std::string& path = *expression.path;
        Entity* entity = engine.findByPath(path);
        if (!entity)
            return Problem{"an object at " + path, "none in the loaded scenes"};
        if (Component* component = entity->getByTypeName(type))
            return component;
        std::vector<std::string> names;
        for (const auto& c : entity->components())
            names.emplace_back(c->typeName());
        return Problem{"a " + type + " on " + path,
                       names.empty() ? std::string("no components") : "its components: " + join(names)};
    }
    const std::vector<Component*> all = engine.findByTypeName(type, true);
    if (all.empty()) {
        // Separates a type name the registry does not know, often a typing error, from a known
        // type that has no component at the moment.
        if (!TypeRegistry::global().find(type))
            return Problem{"a component type named " + type, "no such type"};
        return Problem{"one " + type + " in the loaded scenes", "none"};
    }
    if (all.size() > 1) {
        std::vector<std::string> paths;
        for (Component* c : all)
            paths.push_back(c->entity().path());
        return Problem{
            "one " + type + " in the loaded scenes",
            std::to_string(all.size()) + ", at " + join(paths) + " (pick one with " + type + "@Object/Path)"};
    }
    return all.front();
}

// Store, time and scene expressions are complete after their name; only component expressions have
// members to walk.
std::variant<Place, Problem> resolve(Engine& engine, const Expression& expression) {
    switch (expression.root) {
        case Expression::Root::Store:
            return storePlace(engine, expression.name);
        case Expression::Root::Time:
            return timePlace(engine, expression.name);
        case Expression::Root::Scene:
            return scenePlace(engine, expression.name);
        case Expression::Root::Component:
            break;
    }
    auto target = findTarget(engine, expression);
    if (auto* problem = std::get_if<Problem>(&target))
        return *problem;
    Component& component = *std::get<Component*>(target);
    std::string head = expression.name + (expression.path ? "@" + *expression.path : "");
    // front() needs at least one member, which parseComponentExpression() guarantees: it refuses a
    // target without a field. `head` grows with each step so that a Problem names the part reached
    // so far.
    auto place = memberOf(component, head, expression.members.front());
    head += "." + expression.members.front();
    for (std::size_t i = 1; i < expression.members.size(); ++i) {
        // Tested at the start of each step, so a Problem from the last step needs no test and
        // leaves through the final return.
        if (auto* problem = std::get_if<Problem>(&place))
            return *problem;
        // partOf() copies the whole Place into its closures, so overwriting `place` here does not
        // break the chain.
        place = partOf(std::get<Place>(place), head, expression.members[i]);
        head += "." + expression.members[i];
    }
    return place;
}

// The wanted value's kind decides how to compare. Whole numbers and floats mix freely; all other
// kinds must match exactly.
std::variant<bool, Problem> compare(const Value& found, Op op, const Value& wanted) {
    // Also true for contains and lacks, so a bool or vector with either of them is refused below
    // along with <, <=, > and >=.
    const bool ordering = op != Op::Equal && op != Op::NotEqual;
    if (isNumber(wanted)) {
        if (!isNumber(found))
            return Problem{"comparing with a number", describeWithKind(found)};
        if (op == Op::Contains || op == Op::Lacks)
            return Problem{"contains and lacks compare texts", describeValue(found)};
        return compareNumbers(toNumber(found), op, toNumber(wanted));
    }
    // From here on both sides hold the same kind, which the std::get calls below depend on.
    if (kindOf(found) != kindOf(wanted)) {
        return Problem{std::string("comparing with ") + kindName(kindOf(wanted)), describeWithKind(found)};
    }
    if (const auto* text = std::get_if<std::string>(&found)) {
        const std::string& other = std::get<std::string>(wanted);
        switch (op) {
            case Op::Equal:
                return *text == other;
            case Op::NotEqual:
                return *text != other;
            case Op::Contains:
                // An empty text is found in every text, so contains "" holds even on an empty
                // value and lacks "" never does.
                return text->find(other) != std::string::npos;
            case Op::Lacks:
                return text->find(other) == std::string::npos;
            default:
                return Problem{"texts compare with ==, !=, contains and lacks", describeValue(found)};
        }
    }
    if (ordering) {
        return Problem{std::string(kindName(kindOf(found))) + " compares only with == and !=",
                       describeValue(found)};
    }
    const bool same = std::holds_alternative<bool>(found) ? found == wanted : sameVector(found, wanted);
    return op == Op::Equal ? same : !same;
}

// Read-only places are refused before any conversion, so the message speaks of the place and not
// of the value.
std::optional<Problem> assign(const Place& place, const Expression& expression, const Value& value) {
    if (!place.set)
        return Problem{"something that can be set", expression.text + " is read-only"};
    // Kind None means that the setter does its own conversion, as storePlace() does. For other
    // kinds the value is converted below, so the setter's std::get finds the kind it asks for.
    if (place.kind == ValueKind::None)
        return place.set(value);
    const auto converted = convertValue(value, place.kind);
    if (!converted) {
        return Problem{std::string(kindName(place.kind)) + " for " + expression.text,
                       describeWithKind(value)};
    }
    return place.set(*converted);
}

}  // namespace eyrie::app::scenario
