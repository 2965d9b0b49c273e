// A dynamically typed value: what reflection reads from and writes into a component's fields, and
// the optional argument of a method called by name (from content, scenarios or delayed calls).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/math.h"

namespace eyrie {

using Value = std::variant<std::monostate, bool, std::int32_t, float, std::string, Vec3, Color, Vec2>;

// In the order of Value's alternatives.
enum class ValueKind { None, Bool, Int, Float, Text, Vector, Colour, Vector2 };

inline ValueKind kindOf(const Value& v) {
    return static_cast<ValueKind>(v.index());
}
const char* kindName(ValueKind kind);

// Shortest text that reads back as the same value: 50, 0.5, 12.25, true, "text", (1, 2, 3), (1, 2).
std::string formatValue(const Value& v);
std::string formatNumber(double number);

// Converts between compatible kinds (an integer where a float is expected, and so on); empty when
// the value cannot stand for the kind asked.
std::optional<Value> convertValue(const Value& v, ValueKind to);

}  // namespace eyrie
