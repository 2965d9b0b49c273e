// The JSON reader under every content file (scenes, templates, build settings): standard JSON plus
// `//` and `/* */` comments and trailing commas, with the line and column of every value and key so
// a loader can say exactly where a file is wrong. Call parse(text); read the tree through Value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace eyrie::json {

// 1-based; the column counts bytes from the start of the line.
struct Position {
    int line = 1;
    int column = 1;
    friend bool operator==(const Position&, const Position&) = default;
};

enum class Type { Null, Bool, Number, String, Array, Object };

struct Member;

// One value of a parsed file. Reading a value as the wrong type gives an empty default (false, 0,
// "", no items), never a crash: a loader checks the type first to report a mistake.
class Value {
  public:
    Value() = default;  // null at line 1, column 1
    static Value null(Position at = {});
    static Value boolean(bool b, Position at = {});
    static Value number(double d, Position at = {});
    static Value integer(std::int64_t i, Position at = {});
    static Value string(std::string s, Position at = {});
    static Value array(std::vector<Value> items, Position at = {});
    static Value object(std::vector<Member> members, Position at = {});

    Type type() const;
    Position position() const { return position_; }  // where the value starts

    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    bool asBool() const;
    double asNumber() const;
    // A number written without fraction or exponent that fits in int64 ("-0" reads as 0).
    bool isInteger() const;
    std::int64_t asInteger() const;  // 0 unless isInteger()
    const std::string& asString() const;

    const std::vector<Value>& items() const;        // array elements (empty for non-arrays)
    const std::vector<Member>& members() const;     // object members in file order (empty for non-objects)
    const Value* find(std::string_view key) const;  // the object's member of that key, or null

  private:
    // In the order of Type, except that a number is a double or an exact integer.
    using Data = std::variant<std::monostate, bool, double, std::int64_t, std::string, std::vector<Value>,
                              std::vector<Member>>;
    template <typename T>
    Value(T&& data, Position at)
        : data_(std::in_place_type<std::decay_t<T>>, std::forward<T>(data)), position_(at) {}

    Data data_;
    Position position_;
};

struct Member {
    std::string key;
    Position keyPosition;
    Value value;
};

// The readers are inline: a loader calls them for every value of every file.
inline Type Value::type() const {
    switch (data_.index()) {
        case 1:
            return Type::Bool;
        case 2:
        case 3:
            return Type::Number;
        case 4:
            return Type::String;
        case 5:
            return Type::Array;
        case 6:
            return Type::Object;
        default:
            return Type::Null;
    }
}

inline bool Value::asBool() const {
    const bool* b = std::get_if<bool>(&data_);
    return b != nullptr && *b;
}

inline double Value::asNumber() const {
    if (const double* d = std::get_if<double>(&data_))
        return *d;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_))
        return static_cast<double>(*i);
    return 0.0;
}

inline bool Value::isInteger() const {
    return std::holds_alternative<std::int64_t>(data_);
}

inline std::int64_t Value::asInteger() const {
    const std::int64_t* i = std::get_if<std::int64_t>(&data_);
    return i != nullptr ? *i : 0;
}

inline const std::string& Value::asString() const {
    static const std::string empty;
    const std::string* s = std::get_if<std::string>(&data_);
    return s != nullptr ? *s : empty;
}

inline const std::vector<Value>& Value::items() const {
    static const std::vector<Value> empty;
    const auto* items = std::get_if<std::vector<Value>>(&data_);
    return items != nullptr ? *items : empty;
}

inline const std::vector<Member>& Value::members() const {
    static const std::vector<Member> empty;
    const auto* members = std::get_if<std::vector<Member>>(&data_);
    return members != nullptr ? *members : empty;
}

struct ParseError {
    Position position;  // where the problem is
    std::string message;
};

std::variant<Value, ParseError> parse(std::string_view text);

// How a message names a value: "fast" (quoted, cut to about 30 bytes with ...), 12, 0.5, true, null,
// "an array", "an object".
std::string describe(const Value& v);

// "a number", "a text", "true or false", "null", "an array", "an object".
const char* typeName(Type t);

// "line 3, column 14", for messages.
std::string formatPosition(Position p);

}  // namespace eyrie::json
