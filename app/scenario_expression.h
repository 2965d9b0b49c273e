// Resolving scenario expressions against a running engine: what `store.KEY`, `time.scale`,
// `scene.name` and `Type@Object/Path.member...` read and write, and how found values compare with the
// values a script names. Component expressions walk the reflection (records, list elements, references
// into their targets, engine parts, vector parts) again on every read and write. Internal to the
// scenario runner.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/scenario_script.h"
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

std::variant<Place, Problem> resolve(Engine& engine, const Expression& expression);

// The single component an expression or call target names (Type, or Type@Object/Path).
std::variant<Component*, Problem> findTarget(Engine& engine, const Expression& expression);

// Whether `found OP wanted` holds; a Problem when the two cannot be compared with OP.
std::variant<bool, Problem> compare(const Value& found, Op op, const Value& wanted);

// Writes `value` into the place, converting it to the place's kind.
std::optional<Problem> assign(const Place& place, const Expression& expression, const Value& value);

}  // namespace eyrie::app::scenario
