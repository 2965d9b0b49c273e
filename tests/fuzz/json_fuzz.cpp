// libFuzzer target for the content files' JSON reader: any input must parse or fail cleanly, and a
// tree that parsed must read back the same after being written out again. Run with scripts/fuzz.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/content/json.h"

namespace {

using namespace eyrie::json;

// Feeds one input to the JSON reader and aborts through failCheck when a rule is broken, which is
// how libFuzzer learns of a failure. A refused input needs a message and a plausible position. An
// accepted one has its positions walked, is written out by write, parsed again and compared with
// the first tree by same. The round trip therefore depends on the reader and the writer agreeing
// on what is valid.
[[noreturn]] void failCheck(const char* what) {
    std::fprintf(stderr, "json_fuzz: %s\n", what);
    std::abort();
}

// Escapes quotes, backslashes and control bytes. Bytes from 0x80 up pass through unchanged, so
// UTF-8 text stays as it was read.
void writeText(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Writes plain JSON (no comments, no positions) that must parse back to the same tree.
void write(std::string& out, const Value& v) {
    switch (v.type()) {
        case Type::Null:
            out += "null";
            break;
        case Type::Bool:
            out += v.asBool() ? "true" : "false";
            break;
        case Type::Number: {
            // The shortest form that to_chars gives reads back to the same double. The scientific
            // format keeps an exponent, so 3.0 is written 3e+00 and not as a bare 3, which could
            // come back as an integer and fail same.
            char buf[32];
            const auto end =
                v.isInteger()
                    ? std::to_chars(buf, buf + sizeof buf, v.asInteger()).ptr
                    : std::to_chars(buf, buf + sizeof buf, v.asNumber(), std::chars_format::scientific).ptr;
            out.append(buf, end);
            break;
        }
        case Type::String:
            writeText(out, v.asString());
            break;
        case Type::Array:
            out += '[';
            for (const Value& item : v.items()) {
                write(out, item);
                // The comma also follows the last item, so [1,2] is written as [1,2,] and the
                // reader has to accept that.
                out += ',';
            }
            out += ']';
            break;
        case Type::Object:
            out += '{';
            for (const Member& m : v.members()) {
                writeText(out, m.key);
                out += ':';
                write(out, m.value);
                out += ',';
            }
            out += '}';
            break;
    }
}

bool same(const Value& a, const Value& b) {
    // The accessors are called whatever the type, so they must tolerate a value of another kind.
    // Equal sizes here keep the indexing of b below in range.
    if (a.type() != b.type() || a.isInteger() != b.isInteger() || a.asBool() != b.asBool() ||
        a.asInteger() != b.asInteger() || a.asString() != b.asString() ||
        a.items().size() != b.items().size() || a.members().size() != b.members().size()) {
        return false;
    }
    if (!a.isInteger() && a.asNumber() != b.asNumber()) {
        return false;
    }
    for (std::size_t i = 0; i < a.items().size(); ++i) {
        if (!same(a.items()[i], b.items()[i])) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.members().size(); ++i) {
        if (a.members()[i].key != b.members()[i].key || !same(a.members()[i].value, b.members()[i].value)) {
            return false;
        }
    }
    return true;
}

// A value starts on a byte of the input, so its one-based column can be at most size.
void checkPositions(const Value& v, std::size_t size) {
    const Position p = v.position();
    if (p.line < 1 || p.column < 1 || static_cast<std::size_t>(p.column) > size) {
        failCheck("a value's position lies outside the input");
    }
    (void)describe(v);
    for (const Value& item : v.items()) {
        checkPositions(item, size);
    }
    for (const Member& m : v.members()) {
        checkPositions(m.value, size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = parse(text);
    if (const ParseError* error = std::get_if<ParseError>(&result)) {
        // An error may point one past the last byte, where the input ended too soon: three bytes
        // allow column 4.
        if (error->message.empty() || error->position.line < 1 || error->position.column < 1 ||
            static_cast<std::size_t>(error->position.column) > size + 1) {
            failCheck("an error without a message or with a position outside the input");
        }
        return 0;
    }
    const Value& tree = std::get<Value>(result);
    checkPositions(tree, size);
    std::string written;
    write(written, tree);
    const auto again = parse(written);
    if (!std::holds_alternative<Value>(again) || !same(tree, std::get<Value>(again))) {
        failCheck("the tree written out does not read back the same");
    }
    return 0;
}
