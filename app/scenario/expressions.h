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

// The value each `ads click` keeps: what the click landed on ("native ad", "banner", "full-screen ad"
// or "landed on no ad").
inline constexpr std::string_view kAdClickName = "adClick";

// What a scenario keeps between its lines: the values of `let` (and of repeat's $i and the last ad
// click). Where sound checks begin is the mixer's own mark.
struct Memory {
    std::map<std::string, Value, std::less<>> kept;
};

// Resolves the expression with its `[$NAME]` indices and the `$NAME`s in its object path bound to the
// values kept now.
std::variant<Place, Problem> resolve(Engine& engine, const Expression& expression,
                                     const Memory* memory = nullptr);

// A value as failures show it, followed by its kind in brackets.
std::string describeWithKind(const Value& value);

// The value kept as $NAME, or a Problem listing the kept ones.
std::variant<Value, Problem> lookupKept(const Memory& memory, const std::string& name);

// An object path with each $NAME (letters, digits, _) replaced by the kept value: a whole number as its
// digits, a text as it is ("Canvas/Level $n" with $n = 3 is "Canvas/Level 3"). A $ not followed by a
// name stays as written.
std::variant<std::string, Problem> bindPath(const std::string& path, const Memory* memory);

// The expression with its object path and `[$NAME]` indices bound (see bindPath).
std::variant<Expression, Problem> bindKept(const Expression& expression, const Memory* memory);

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
