/*
 * Checks the JSON parser from both sides: accepted texts are turned back into a compact string and
 * compared with an expected one, and refused texts are compared by exact message and position.
 * parse() returns either a Value or a ParseError; parseOk() unwraps the first kind for the tests
 * that expect success, while the error tests take the variant apart themselves. Positions count
 * lines and columns from 1, with columns in bytes. The last tests cover values built directly in
 * code, the short descriptions used in messages, and crash inputs kept on disk. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/json.h"

namespace eyrie::json {
namespace {

// A compact rendering that shows what the parser built: integers as written, other numbers always
// with a '.' or exponent (so 1.0 and 1 differ), texts with control characters escaped.
std::string render(const Value& v) {
    switch (v.type()) {
        case Type::Number: {
            // Decided by how the number was stored, not by its value: 7 takes this branch, while
            // 7.0 goes on to the floating-point form below.
            if (v.isInteger()) {
                return std::to_string(v.asInteger());
            }
            // to_chars writes the shortest text that reads back as the same double, at most 24
            // characters, so 32 is enough. It adds no terminating zero, which is why the string is
            // built from the start of the buffer up to the returned ptr.
            char buf[32];
            std::string text(buf, std::to_chars(buf, buf + sizeof buf, v.asNumber()).ptr);
            // The shortest form of a whole double can look like an integer: 1e2 gives "100", which
            // becomes "100.0" here. A text such as "1.7976931348623157e+308" already shows its
            // kind and is left alone.
            return text.find_first_of(".e") == std::string::npos ? text + ".0" : text;
        }
        case Type::String: {
            std::string out = "\"";
            for (char c : v.asString()) {
                // Without the cast, bytes from 0x80 up would be negative where char is signed,
                // would pass this comparison, and UTF-8 text would come out escaped.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
                    out += buf;
                } else {
                    out += c;
                }
            }
            return out + "\"";
        }
        case Type::Array: {
            std::string out = "[";
            for (const Value& item : v.items()) {
                // The opening bracket makes the length 1, so a greater length means an item has
                // already been written and a comma is due. This works because even an empty string
                // renders as two quotes.
                out += (out.size() > 1 ? "," : "") + render(item);
            }
            return out + "]";
        }
        case Type::Object: {
            std::string out = "{";
            for (const Member& m : v.members()) {
                // Same comma rule as for arrays. Keys are copied as they are, without the escaping
                // that string values get, so a control character in a key would appear raw in the
                // result.
                out += (out.size() > 1 ? "," : "") + ("\"" + m.key + "\":") + render(m.value);
            }
            return out + "}";
        }
        default:
            // Null, true and false end up here, and describe() already gives them as the plain
            // words the expected trees use.
            return describe(v);
    }
}

// Unwraps a parse that must succeed. A failure is recorded with its position and message, and the
// caller then carries on with a null Value; the fatal ASSERT macros are no option here because
// they need a function that returns void.
Value parseOk(std::string_view text) {
    auto result = parse(text);
    if (auto* error = std::get_if<ParseError>(&result)) {
        ADD_FAILURE() << "unexpected error at " << formatPosition(error->position) << ": " << error->message;
        return Value();
    }
    return std::get<Value>(std::move(result));
}

// Joins the given number of copies of part; zero times gives an empty string.
std::string repeat(std::string_view part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += part;
    }
    return out;
}

// Builds arrays inside one another: nested(3) is "[[[]]]". The depth must not be negative, since
// the cast would turn it into an enormous length.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// --- valid input ------------------------------------------------------------------------------------

TEST(JsonParse, ValidInputsBuildTheExpectedTree) {
    // The tree column holds what render() gives, not JSON: a decoded newline is expected as \x0A,
    // and a decoded quote stands there without a backslash.
    struct Case {
        std::string text;
        std::string tree;
    };
    // The integer rows sit on the edges of the signed 64-bit range. 9223372036854775807 is kept
    // exactly, while one more no longer fits, becomes a double and so renders with ".0". The last
    // row nests exactly 256 levels, the deepest accepted; the error table holds the matching 257.
    const Case cases[] = {
        {"null", "null"},
        {" \t\r\n true \n", "true"},
        {"false", "false"},
        {"[]", "[]"},
        {"{}", "{}"},
        {R"({"a": [1, {"b": null}], "c": "d"})", R"({"a":[1,{"b":null}],"c":"d"})"},
        // comments wherever whitespace may be
        {"// header\n{ /* inline */ \"a\" /* before : */ : /* after */ 1 // tail\n}", R"({"a":1})"},
        {"/**/1/**/", "1"},
        {"2 // no newline at the end", "2"},
        {"/* * / ** */ 3", "3"},
        {"/* multi\n line */ [4]", "[4]"},
        // trailing commas
        {"[1, 2, ]", "[1,2]"},
        {"{\"a\": 1, /* c */ }", R"({"a":1})"},
        {"[[], {},]", "[[],{}]"},
        // byte-order mark
        {"\xEF\xBB\xBF{\"a\": true}", R"({"a":true})"},
        // integers keep their exact value; anything with a fraction or exponent is a double
        {"0", "0"},
        {"-0", "0"},
        {"-12", "-12"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9223372036854775808", "9223372036854775808.0"},
        {"123456789012345678901234567890", "1.2345678901234568e+29"},
        {"1.0", "1.0"},
        {"1.5", "1.5"},
        {"1e2", "100.0"},
        {"1E-2", "0.01"},
        {"-0.5e+1", "-5.0"},
        {"0.1", "0.1"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"1e-400", "0.0"},  // too close to zero to tell apart from it
        {"0e400", "0.0"},
        // escapes
        {R"("\"\\\/\b\f\n\r\t")", "\"\"\\/\\x08\\x0C\\x0A\\x0D\\x09\""},
        {R"("\u0041\u00e9\u20AC")", "\"A\xC3\xA9\xE2\x82\xAC\""},
        {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
        {R"("a\u0000b")", "\"a\\x00b\""},
        // bytes other than quotes, backslashes and control characters are kept as they are
        {"\"caf\xC3\xA9 \xFF\x7F\"", "\"caf\xC3\xA9 \xFF\x7F\""},
        {"\"// not a comment /* */\"", "\"// not a comment /* */\""},
        {nested(256), nested(256)},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the trace tells
    // which input failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(render(parseOk(c.text)), c.tree);
    }
}

TEST(JsonParse, IntegersAndDoublesReadBothWays) {
    const Value v = parseOk("[7, 7.0, -3e0]");
    // Has to be fatal: the lines below index the items, which would be out of bounds if the parse
    // had failed and given a null Value.
    ASSERT_EQ(v.items().size(), 3u);
    EXPECT_TRUE(v.items()[0].isInteger());
    EXPECT_EQ(v.items()[0].asInteger(), 7);
    EXPECT_EQ(v.items()[0].asNumber(), 7.0);
    EXPECT_FALSE(v.items()[1].isInteger());
    EXPECT_EQ(v.items()[1].asNumber(), 7.0);
    // A number written with a fraction or exponent reads as integer 0 even when it is whole, as
    // 7.0 is. Code that wants an integer therefore has to ask isInteger() first, or it can't tell
    // this 0 from a real one.
    EXPECT_EQ(v.items()[1].asInteger(), 0);
    EXPECT_EQ(v.items()[2].asNumber(), -3.0);
}

TEST(JsonParse, KeysComeBackInFileOrderAndFindLooksThemUp) {
    const Value v = parseOk(R"({"z": 1, "a": 2, "m": {"inner": "x"}})");
    ASSERT_EQ(v.members().size(), 3u);
    // The keys z, a, m are in neither rising nor falling order, so a container that sorted them
    // would fail here.
    EXPECT_EQ(v.members()[0].key, "z");
    EXPECT_EQ(v.members()[1].key, "a");
    EXPECT_EQ(v.members()[2].key, "m");
    // The pointer is checked before the next line follows it, because find() returns null for a
    // key that is absent.
    ASSERT_NE(v.find("a"), nullptr);
    EXPECT_EQ(v.find("a")->asInteger(), 2);
    ASSERT_NE(v.find("m"), nullptr);
    EXPECT_EQ(v.find("m")->find("inner")->asString(), "x");
    EXPECT_EQ(v.find("missing"), nullptr);
    EXPECT_EQ(v.find("inner"), nullptr);  // only direct members
}

TEST(JsonParse, LargeObjectsKeepEveryDistinctKey) {
    // Past a handful of members duplicate keys are found through a hash set.
    std::string text = "{";
    // Each pair ends in a comma, so the finished text closes with ",}" and depends on trailing
    // commas being accepted. Every value equals the number in its key, so looking up k137 and
    // reading 137 shows that the right member was found.
    for (int i = 0; i < 200; ++i) {
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    }
    const Value v = parseOk(text + "}");
    ASSERT_EQ(v.members().size(), 200u);
    EXPECT_EQ(v.find("k137")->asInteger(), 137);
}

// --- positions --------------------------------------------------------------------------------------

TEST(JsonPositions, ValuesAndKeysKnowWhereTheyStart) {
    const std::string text =
        "// a scene\n"                  // line 1
        "{\n"                           // line 2
        "  \"name\": \"Cliffs\",\n"     // line 3
        "\t\"items\": [1, /* x */ {\n"  // line 4 (a tab is one byte)
        "      \"k\": [true]}],\n"      // line 5
        "  \"\xC3\xA9\": null }";       // line 6: the key is two bytes
    const Value v = parseOk(text);
    EXPECT_EQ(v.position(), (Position{2, 1}));
    const Member& name = v.members()[0];
    EXPECT_EQ(name.keyPosition, (Position{3, 3}));
    EXPECT_EQ(name.value.position(), (Position{3, 11}));
    const Member& items = v.members()[1];
    EXPECT_EQ(items.keyPosition, (Position{4, 2}));
    EXPECT_EQ(items.value.position(), (Position{4, 11}));
    EXPECT_EQ(items.value.items()[0].position(), (Position{4, 12}));
    const Value& inner = items.value.items()[1];
    EXPECT_EQ(inner.position(), (Position{4, 23}));
    EXPECT_EQ(inner.members()[0].keyPosition, (Position{5, 7}));
    EXPECT_EQ(inner.members()[0].value.position(), (Position{5, 12}));
    EXPECT_EQ(inner.members()[0].value.items()[0].position(), (Position{5, 13}));
    EXPECT_EQ(v.members()[2].keyPosition, (Position{6, 3}));
    EXPECT_EQ(v.members()[2].value.position(), (Position{6, 9}));
}

TEST(JsonPositions, ByteOrderMarkAndCarriageReturnsDoNotShiftColumns) {
    const Value v = parseOk("\xEF\xBB\xBF[1,\r\n 2]");
    // The three bytes of the mark are not counted, so the bracket is still at column 1.
    EXPECT_EQ(v.position(), (Position{1, 1}));
    // A carriage return followed by a line feed makes one line break, not two, and the space
    // before the 2 puts it at column 2.
    EXPECT_EQ(v.items()[1].position(), (Position{2, 2}));
}

// --- errors -----------------------------------------------------------------------------------------

TEST(JsonErrors, SayWhereAndWhatWasExpected) {
    // The position is normally the first byte of what could not be used. For input that stops too
    // early it is the place just past the end, and for an unclosed comment or text it is the
    // opening mark, since the end of the file would not help to find it.
    struct Case {
        std::string text;
        int line;
        int column;
        std::string message;
    };
    // The depth rows follow from the limit of 256. Each {"a": is 5 bytes, so the 257th brace is at
    // 256 * 5 + 1 = 1281. With one such object around brackets, the 256th bracket is the 257th
    // level, at column 5 + 256 = 261. In the duplicate-key row ending in "[}}", the repeated key
    // is reported although the value after it is malformed too, so keys are compared before their
    // value is read.
    const Case cases[] = {
        // structure
        {"", 1, 1, "unexpected end of file, expected a value"},
        {"  // only a comment\n", 2, 1, "unexpected end of file, expected a value"},
        {"[1, }", 1, 5, "expected a value, found '}'"},
        {"[1 x]", 1, 4, "expected ',' or ']', found 'x'"},
        {"[1,,2]", 1, 4, "expected a value, found ','"},
        {"[,]", 1, 2, "expected a value, found ','"},
        {"{1: 2}", 1, 2, "expected a key in double quotes, found '1'"},
        {"{name: 2}", 1, 2, "expected a key in double quotes, found 'name'"},
        {"{\"a\": 1,, }", 1, 9, "expected a key in double quotes, found ','"},
        {"{\"a\" 1}", 1, 6, "expected ':' after the key, found '1'"},
        {"{\r\n  \"a\" = 1}", 2, 7, "expected ':' after the key, found '='"},
        {"{\"a\": 1 \"b\": 2}", 1, 9, "expected ',' or '}', found \"b\""},
        {"{\"a\": 1]", 1, 8, "expected ',' or '}', found ']'"},
        {"[1] 2", 1, 5, "expected the end of the file, found '2'"},
        {"{}}", 1, 3, "expected the end of the file, found '}'"},
        {"/ 1", 1, 1, "expected a value, found '/'"},
        {"[", 1, 2, "unexpected end of file, expected a value or ']'"},
        {"{", 1, 2, "unexpected end of file, expected a key or '}'"},
        {"{\"a\"", 1, 5, "unexpected end of file, expected ':' after the key"},
        {"{\"a\": ", 1, 7, "unexpected end of file, expected a value"},
        {"{\"a\": [1, 2", 1, 12, "unexpected end of file, expected ',' or ']'"},
        {"{\"a\": 1\n", 2, 1, "unexpected end of file, expected ',' or '}'"},
        // duplicate keys, compared after decoding escapes
        {"{\"name\": 1,\n \"name\": 2}", 2, 2, "duplicate key \"name\""},
        {R"({"a": 1, "\u0061": 2})", 1, 10, "duplicate key \"a\""},
        {R"({"a": {"a": 1}, "b": 2, "a": [}})", 1, 25, "duplicate key \"a\""},
        // comments
        {"[1] /* never closed\n", 1, 5, "unterminated comment"},
        {"\n  /* starts here\n and runs on", 2, 3, "unterminated comment"},
        // literals
        {"tru", 1, 1, "expected a value, found 'tru'"},
        {"[truex]", 1, 2, "expected a value, found 'truex'"},
        {"True", 1, 1, "expected a value, found 'True'"},
        {"[nul]", 1, 2, "expected a value, found 'nul'"},
        {"NaN", 1, 1, "expected a value, found 'NaN'"},
        {"[undefined_value_with_a_long_name]", 1, 2, "expected a value, found 'undefined_value_w...'"},
        // numbers
        {"+1", 1, 1, "expected a value, found '+'"},
        {".5", 1, 1, "expected a value, found '.'"},
        {"-", 1, 2, "unexpected end of file, expected a digit after '-'"},
        {"-Infinity", 1, 2, "expected a digit after '-', found 'Infinity'"},
        {"[01]", 1, 2, "invalid number '01' (no leading zeros)"},
        {"-00.5", 1, 1, "invalid number '-00.5' (no leading zeros)"},
        {"1.", 1, 3, "unexpected end of file, expected a digit after '.'"},
        {"[1.e5]", 1, 4, "expected a digit after '.', found 'e5'"},
        {"1e", 1, 3, "unexpected end of file, expected a digit in the exponent"},
        {"[1e+]", 1, 5, "expected a digit in the exponent, found ']'"},
        {"0x10", 1, 1, "invalid number '0x10'"},
        {"[1.2.3]", 1, 2, "invalid number '1.2.3'"},
        {"12px", 1, 1, "invalid number '12px'"},
        {"[1e400]", 1, 2, "number '1e400' is too large"},
        {"-1.5e308000", 1, 1, "number '-1.5e308000' is too large"},
        {"1" + std::string(400, '0'), 1, 1, "number '100000000000000000000000000...' is too large"},
        // texts
        {"[\"abc", 1, 2, "unterminated text"},
        {"\"abc\\", 1, 1, "unterminated text"},
        {"[\"abc\n\"]", 1, 2, "unterminated text (a line break before the closing '\"')"},
        {"\"a\tb\"", 1, 3, "control character 0x09 in text (write it as an escape such as \\t)"},
        {"\"\\q\"", 1, 2, "invalid escape '\\q'"},
        {"\"\\\x01\"", 1, 2, "invalid escape: '\\' followed by byte 0x01"},
        {"\"\\u12\"", 1, 2, "expected 4 hex digits after \\u"},
        {"\"\\u12G4\"", 1, 2, "expected 4 hex digits after \\u"},
        {"[\"x\\uD800\"]", 1, 4, "lone surrogate \\uD800 (a high surrogate must be followed by a low one)"},
        {"\"\\uD800\\u0041\"", 1, 2,
         "lone surrogate \\uD800 (a high surrogate must be followed by a low one)"},
        {"\"\\uD800\\uD800\"", 1, 2,
         "lone surrogate \\uD800 (a high surrogate must be followed by a low one)"},
        {"\"\\udc00\"", 1, 2, "lone surrogate \\udc00 (a low surrogate must follow a high one)"},
        // what is found, when it is not plain ASCII
        {"[\xC3\xA9]", 1, 2, "expected a value, found '\xC3\xA9'"},
        {"[\x01]", 1, 2, "expected a value, found byte 0x01"},
        {"[\xFF]", 1, 2, "expected a value, found byte 0xFF"},
        {"\xEF\xBB\xBF}", 1, 1, "expected a value, found '}'"},
        {"[\"a\" \"a very long text that never seems to stop\"]", 1, 6,
         "expected ',' or ']', found \"a very long text that never...\""},
        // depth
        {nested(257), 1, 257, "nested deeper than 256 levels"},
        {repeat("{\"a\":", 300), 1, 1281, "nested deeper than 256 levels"},
        {"{\"a\":" + std::string(300, '['), 1, 261, "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        // Cut to 80 bytes because the depth rows run to as many as 1500.
        SCOPED_TRACE(c.text.substr(0, 80));
        auto result = parse(c.text);
        // Points into result, so it is valid only while that variant lives.
        const ParseError* error = std::get_if<ParseError>(&result);
        // Fatal, because the next lines follow the pointer. The message is built only on failure,
        // when error is null and the variant must hold a Value, so this std::get cannot throw.
        ASSERT_NE(error, nullptr) << "parsed as " << render(std::get<Value>(result));
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(error->position, (Position{c.line, c.column})) << formatPosition(error->position);
    }
}

// The same complaint as for small objects, but with enough members that the hash set does the
// search. It must still report the later key and not the first one.
TEST(JsonErrors, DuplicateFoundInALargeObjectPointsAtTheSecondKey) {
    std::string text = "{\n";
    for (int i = 0; i < 100; ++i) {
        text += "\"k" + std::to_string(i) + "\": 0,\n";
    }
    text += "  \"k42\": 1}";
    auto result = parse(text);
    ASSERT_TRUE(std::holds_alternative<ParseError>(result));
    EXPECT_EQ(std::get<ParseError>(result).message, "duplicate key \"k42\"");
    EXPECT_EQ(std::get<ParseError>(result).position, (Position{102, 3}));
}

// A parser that went one call deeper for each bracket without a limit would overflow the stack
// here, ending the whole test program instead of failing one expectation.
TEST(JsonErrors, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Far beyond the limit, both unclosed and closed, in arrays and objects.
    for (const std::string& text : {std::string(1000000, '['), nested(100000), repeat("{\"a\":", 100000)}) {
        auto result = parse(text);
        ASSERT_TRUE(std::holds_alternative<ParseError>(result));
        // The unclosed inputs give this message too, not one about the end of the file: the limit
        // is hit at level 257, long before the text runs out.
        EXPECT_EQ(std::get<ParseError>(result).message, "nested deeper than 256 levels");
    }
}

// --- values built in code, messages -----------------------------------------------------------------

TEST(JsonValue, ReadingTheWrongTypeGivesEmptyDefaults) {
    // Reading as another type is no error but gives false, zero or an empty result. Callers can
    // chain reads without checks, but must look at the type when an empty result and a wrong type
    // have to be told apart.
    const Value text = Value::string("fast", {4, 2});
    EXPECT_EQ(text.position(), (Position{4, 2}));
    EXPECT_FALSE(text.asBool());
    EXPECT_EQ(text.asNumber(), 0.0);
    EXPECT_FALSE(text.isInteger());
    EXPECT_EQ(text.asInteger(), 0);
    EXPECT_TRUE(text.items().empty());
    EXPECT_TRUE(text.members().empty());
    EXPECT_EQ(text.find("fast"), nullptr);
    EXPECT_EQ(Value::integer(5).asString(), "");
    // parseOk() relies on this when it returns a default Value after a failure.
    EXPECT_TRUE(Value().isNull());
}

TEST(JsonValue, DescribeNamesAValueShortly) {
    // Texts are shown whole up to 30 bytes; a longer one is cut to 27 and given three dots, which
    // makes 30 again. In the UTF-8 row the cut at 27 would fall between the two bytes of the
    // accented letter, so it moves back to 26. A double of -2.0 is described as "-2", which is why
    // render() formats numbers itself.
    const std::pair<Value, std::string> cases[] = {
        {Value::string("fast"), "\"fast\""},
        {Value::string("a \"quoted\"\nline"), R"("a \"quoted\"\nline")"},
        {Value::string(std::string(30, 'x')), "\"" + std::string(30, 'x') + "\""},
        {Value::string(std::string(31, 'x')), "\"" + std::string(27, 'x') + "...\""},
        // never cuts inside a UTF-8 sequence
        {Value::string(std::string(26, 'x') + "\xC3\xA9yyyy"), "\"" + std::string(26, 'x') + "...\""},
        {Value::integer(12), "12"},
        {Value::number(0.5), "0.5"},
        {Value::number(-2.0), "-2"},
        {Value::boolean(true), "true"},
        {Value::null(), "null"},
        {Value::array({Value::integer(1)}), "an array"},
        {Value::object({}), "an object"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(describe(value), text);
    }
    // STREQ compares the characters; EXPECT_EQ on C strings would compare addresses.
    EXPECT_STREQ(typeName(Type::Number), "a number");
    EXPECT_STREQ(typeName(Type::String), "a text");
    EXPECT_STREQ(typeName(Type::Bool), "true or false");
    EXPECT_STREQ(typeName(Type::Null), "null");
    EXPECT_STREQ(typeName(Type::Array), "an array");
    EXPECT_STREQ(typeName(Type::Object), "an object");
}

// --- inputs the fuzzer once broke -------------------------------------------------------------------

void describeAll(const Value& v) {
    (void)describe(v);
    // Visits the whole tree so that every stored value is read once, not just the root. The
    // recursion cannot run away, because parse() refuses anything nested deeper than 256 levels.
    for (const Value& item : v.items()) {
        describeAll(item);
    }
    for (const Member& m : v.members()) {
        describeAll(m.value);
    }
}

TEST(JsonFuzzRegressions, EveryKeptCrashInputParsesSafely) {
    const std::filesystem::path folder = EYRIE_SOURCE_DIR "/tests/fuzz/regressions/json_fuzz";
    // Checked first because the directory_iterator below throws when the folder does not exist.
    if (!std::filesystem::is_directory(folder)) {
        return;  // none kept yet
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        // Binary mode keeps the bytes exactly as stored; translated line endings could turn the
        // input into one that no longer triggers the old fault.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto result = parse(bytes.str());
        // Both outcomes are fine for a kept input. An accepted one is walked to the leaves, and a
        // refused one must still carry a usable position and message.
        if (const Value* v = std::get_if<Value>(&result)) {
            describeAll(*v);
        } else {
            const ParseError& error = std::get<ParseError>(result);
            EXPECT_GE(error.position.line, 1);
            EXPECT_GE(error.position.column, 1);
            EXPECT_FALSE(error.message.empty());
        }
    }
}

}  // namespace
}  // namespace eyrie::json
