// Resolving scenario expressions against a running engine: what `store.KEY`, `time.scale`,
// `scene.name` and `Type@Object/Path.member...` read and write, and how found values compare with the
// values a script names. Component expressions walk the reflection (records, list elements, references
// into their targets, engine parts, vector parts) again on every read and write. Internal to the
// scenario runner.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "app/scenario/parser.h"
#include "engine/core.h"

namespace eyrie::app::scenario {

// Numbers are equal when they differ by at most this much.
inline constexpr double kTolerance = 1e-4;

// Something an expression names: it can be read, and written when `set` is present.
struct Place {
    // `wanted` is the kind the script compares with; a store key that holds nothing reads as that
    // kind's empty value (0 or "").
    std::function<Value(ValueKind wanted)> get;
    // Writes a value already converted to `kind` (None: the setter converts); null when read-only.
    std::function<std::optional<Problem>(const Value&)> set;
    ValueKind kind = ValueKind::None;
};

// What a scenario keeps between its lines: the values of `let`, and where its sound checks begin.
struct Memory {
    std::map<std::string, Value, std::less<>> kept;
    std::size_t soundsFrom = 0;  // the first of the mixer's played sounds that checks look at
};

std::variant<Place, Problem> resolve(Engine& engine, const Expression& expression,
                                     const Memory* memory = nullptr);

// The value of a formula now. A formula that is a single expression reads as `wanted` where a store
// key holds nothing.
std::variant<Value, Problem> evaluate(Engine& engine, const Memory& memory, const Formula& formula,
                                      ValueKind wanted = ValueKind::None);

// The object at a path from its root, or why there is none, naming what is there instead
// ("no Panel under Canvas; its children: Play, Title").
std::variant<Entity*, std::string> objectAt(Engine& engine, const std::string& path);

// The single component an expression or call target names (Type, or Type@Object/Path).
std::variant<Component*, Problem> findTarget(Engine& engine, const Expression& expression);

// Whether `found OP wanted` holds; a Problem when the two cannot be compared with OP.
std::variant<bool, Problem> compare(const Value& found, Op op, const Value& wanted);

// Writes `value` into the place, converting it to the place's kind.
std::optional<Problem> assign(const Place& place, const Expression& expression, const Value& value);

}  // namespace eyrie::app::scenario
