/*
 * Turns dynamically typed values into text and converts them between kinds. Floats, alone or as
 * parts of a vector or colour, are all written by formatNumber, so they look the same everywhere.
 * Conversion works only within one kind or between Int and Float; other pairs give an empty
 * optional.
 */
#include "engine/core/value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace eyrie {

const char* kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None:
            return "nothing";
        case ValueKind::Bool:
            return "a bool";
        case ValueKind::Int:
            return "an integer";
        case ValueKind::Float:
            return "a number";
        case ValueKind::Text:
            return "a text";
        case ValueKind::Vector:
            return "a vector";
        case ValueKind::Colour:
            return "a colour";
        case ValueKind::Vector2:
            return "a 2D vector";
    }
    return "?";
}

std::string formatNumber(double number) {
    // Whole numbers print without a decimal point or exponent, so 50.0 gives "50". The finite and
    // size checks keep the cast within the range of long long; a larger whole number such as 1e20
    // takes the path below.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
        return std::to_string(static_cast<long long>(number));
    }
    // Floats in the game are single precision: the shortest text that reads back as the same float.
    char buf[64];
    // The narrowing matters: 0.1f widened to double is about 0.1000000015, and only as a float
    // does it print as "0.1".
    auto result = std::to_chars(buf, buf + sizeof buf, static_cast<float>(number));
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return std::string(buf, result.ptr);
}

std::string formatValue(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return formatNumber(f); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const Vec3& p) const { return tuple({p.x, p.y, p.z}); }
        std::string operator()(const Color& c) const { return tuple({c.r, c.g, c.b, c.a}); }
        std::string operator()(const Vec2& p) const { return tuple({p.x, p.y}); }
        static std::string tuple(std::initializer_list<float> parts) {
            std::string out = "(";
            for (float part : parts) {
                // The text starts as "(", so a size of 1 means no part is written yet and no
                // separator is due.
                if (out.size() > 1)
                    out.append(", ");
                out.append(formatNumber(part));
            }
            out.append(")");
            return out;
        }
    };
    return std::visit(Visitor{}, v);
}

std::optional<Value> convertValue(const Value& v, ValueKind to) {
    const ValueKind from = kindOf(v);
    if (from == to) {
        return v;
    }
    if (to == ValueKind::Float && from == ValueKind::Int) {
        // Integers beyond 24 bits may round here: 16777217 becomes 16777216.
        return Value(static_cast<float>(std::get<std::int32_t>(v)));
    }
    if (to == ValueKind::Int && from == ValueKind::Float) {
        const float f = std::get<float>(v);
        // Only a whole number converts: 3.0 becomes 3, while 3.5 and NaN fail the floor comparison
        // and end in nullopt.
        if (f == std::floor(f) && f >= static_cast<float>(std::numeric_limits<std::int32_t>::min()) &&
            f <= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
            return Value(static_cast<std::int32_t>(f));
        }
    }
    return std::nullopt;
}

}  // namespace eyrie
