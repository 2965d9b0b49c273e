/*
 * Turns JSON text into a tree of Value objects by recursive descent in a single pass, or stops at
 * the first mistake and returns a ParseError with its place. One cursor moves through the text;
 * each parse function starts with the cursor on its first byte and, on success, leaves it just
 * past its last. Errors are recorded once in shared state, and callers check for them after each
 * step and unwind. Elements and members of unfinished arrays and objects wait on two shared stacks
 * until their closing bracket, when they move into their own vector. The message helpers turn
 * values, types and positions into short text, and the parser uses one of them to name a repeated
 * key.
 */
#include "engine/content/json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_set>

namespace eyrie::json {

// --- Value ------------------------------------------------------------------------------------------

Value Value::null(Position at) {
    return Value(std::monostate{}, at);
}
Value Value::boolean(bool b, Position at) {
    return Value(b, at);
}
// The value stays a double even when it is whole: number(5.0) gives isInteger() false, while
// integer(5) gives true. Both have the type Number.
Value Value::number(double d, Position at) {
    return Value(d, at);
}
Value Value::integer(std::int64_t i, Position at) {
    return Value(i, at);
}
Value Value::string(std::string s, Position at) {
    return Value(std::move(s), at);
}
Value Value::array(std::vector<Value> items, Position at) {
    return Value(std::move(items), at);
}
Value Value::object(std::vector<Member> members, Position at) {
    return Value(std::move(members), at);
}

// Scans in file order, so the cost grows with the object's size and the first match wins if
// object() was given repeated keys. A value that is not an object has no members and gives null.
// The pointer refers into this Value and is good only while it lives unchanged.
const Value* Value::find(std::string_view key) const {
    for (const Member& m : members()) {
        if (m.key == key) {
            return &m.value;
        }
    }
    return nullptr;
}

// --- Parser -----------------------------------------------------------------------------------------

namespace {

// Bounds the recursion from parseValue through parseArray or parseObject and back, and with it the
// call stack that a deeply nested text can use.
constexpr int kMaxDepth = 256;
// Objects with more members than this check for duplicate keys through a hash set instead of a scan.
constexpr std::size_t kLinearKeyCheck = 16;

// Compares plain ranges, so the result does not depend on the locale, and a byte of 0x80 or more
// is simply no digit even where char is signed.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
int hexDigit(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Always two digits after the prefix: 0x0A gives "0x0A". appendEscaped relies on this when it
// drops the first two characters and keeps the rest.
std::string hexByte(unsigned char c) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 15];
}

// Encodes a code point in one to four bytes by its size. For example 0xE9 is below 0x800, so it
// becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9. parseUnicodeEscape passes no surrogates and
// nothing above 0x10FFFF, so four bytes are enough.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence starting at `at`, or 0.
std::size_t utf8Length(const char* at, const char* end) {
    const auto lead = static_cast<unsigned char>(*at);
    // 0xC0 and 0xC1 could only start overlong forms and 0x80 to 0xBF are continuation bytes, so
    // they get 0, as does ASCII, which found() handles before it calls this. Leads from 0xF5 up
    // fall into the 3 case here and are rejected by the next test.
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (lead >= 0xF5 || length == 0 || static_cast<std::size_t>(end - at) < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(at[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// How many bytes of `text` to show when at most `limit` fit, leaving room for "..." when it is cut
// and never splitting a UTF-8 sequence.
std::size_t shownLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    // The limit must be at least 3, or this unsigned subtraction wraps around. With a limit of 30
    // and a text of 40 bytes, keep starts at 27; if byte 27, the first one dropped, is a
    // continuation byte, the loop steps back to the lead byte so that the whole sequence is
    // dropped.
    std::size_t keep = limit - 3;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return keep;
}

std::string shorten(std::string_view text, std::size_t limit) {
    const std::size_t keep = shownLength(text, limit);
    return std::string(text.substr(0, keep)) + (keep < text.size() ? "..." : "");
}

// Positions hold int, so a column beyond its range sticks at the largest int instead of wrapping
// to a negative number.
int clampToInt(std::ptrdiff_t n) {
    return static_cast<int>(std::min<std::ptrdiff_t>(n, std::numeric_limits<int>::max()));
}

// Whether a number that does not fit in a double is too large (rather than too close to zero): the
// decimal exponent of its first significant digit. Only called for grammar-checked number text.
bool overflows(std::string_view text) {
    // Only the sign of the result matters, since a number near 1 always fits. "1e400" has one
    // digit before the exponent, so 0 + 400 is above 0 and it is too large. "0.001e-400" has two
    // zeros after the point, so -3 - 400 is below 0 and it is too small.
    std::size_t i = text[0] == '-' ? 1 : 0;
    std::int64_t magnitude = 0;
    if (text[i] != '0') {
        const std::size_t digits = std::find_if_not(text.begin() + i, text.end(), isDigit) - text.begin();
        magnitude = static_cast<std::int64_t>(digits - i) - 1;
    } else if (i + 1 < text.size() && text[i + 1] == '.') {
        std::size_t j = i + 2;
        while (j < text.size() && text[j] == '0') {
            ++j;
        }
        magnitude = -static_cast<std::int64_t>(j - (i + 2)) - 1;
    }
    const std::size_t e = text.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::size_t j = e + 1;
        const bool negative = text[j] == '-';
        j += (text[j] == '-' || text[j] == '+') ? 1 : 0;
        std::int64_t exponent = 0;
        // Stopping once the exponent reaches a billion keeps it below ten billion, so a very long
        // run of exponent digits can't overflow the 64-bit sum.
        for (; j < text.size() && exponent < 1'000'000'000; ++j) {
            exponent = exponent * 10 + (text[j] - '0');
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

class Parser {
  public:
    explicit Parser(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()), lineStart_(text.data()) {}

    // Each path to the last line has recorded an error first: skipSpace returns false only after
    // fail(), and the other ways out are a failed value or the expected() call. That is what makes
    // reading error_ there valid. Empty input reaches parseValue, which reports the missing value.
    std::variant<Value, ParseError> run() {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) {
            p_ += 3;
            // The byte order mark does not count as text, so the first byte after it is column 1.
            lineStart_ = p_;
        }
        if (skipSpace()) {
            Value root = parseValue();
            if (!failed() && skipSpace()) {
                if (p_ == end_) {
                    return root;
                }
                expected("the end of the file");
            }
        }
        return std::move(*error_);
    }

  private:
    // Newlines only occur in whitespace and comments, which keep line_ and lineStart_ up to date,
    // so any byte after the last skipped space is on the current line.
    Position positionOf(const char* at) const { return {line_, clampToInt(at - lineStart_ + 1)}; }

    // The parse functions that return a Value return null once an error is recorded.
    bool failed() const { return error_.has_value(); }

    // Returns false so that a bool function can record the error and leave in one statement. A
    // second call would replace the first error, so callers must return without parsing on once
    // this has run. The byte must be on the current line, as positionOf requires.
    bool fail(const char* at, std::string message) {
        error_ = ParseError{positionOf(at), std::move(message)};
        return false;
    }

    // "expected X, found Y" at the current byte, or "unexpected end of file, expected X" (or
    // `atEnd` if given: at the end a closing bracket is the likelier fix).
    bool expected(const std::string& what, const char* atEnd = nullptr) {
        if (p_ == end_) {
            return fail(p_, "unexpected end of file, expected " + std::string(atEnd ? atEnd : what));
        }
        return fail(p_, "expected " + what + ", found " + found(p_));
    }

    // Names the token at `at` for a message: 'word', '}', "text", 'é' or byte 0x01.
    std::string found(const char* at) const {
        if (isWordChar(*at)) {
            const char* stop = std::find_if_not(at, end_, isWordChar);
            return "'" + shorten({at, static_cast<std::size_t>(stop - at)}, 20) + "'";
        }
        if (*at == '"') {
            const char* stop = std::find_if(
                at + 1, end_, [](char c) { return c == '"' || static_cast<unsigned char>(c) < 0x20; });
            const bool closed = stop != end_ && *stop == '"';
            const std::string shown = shorten({at + 1, static_cast<std::size_t>(stop - at - 1)}, 30);
            // An unclosed text gets "..." before the quote to show that it stops early, unless
            // shorten already put it there.
            return "\"" + shown + (closed || shown.ends_with("...") ? "\"" : "...\"");
        }
        const auto c = static_cast<unsigned char>(*at);
        if (c > 0x20 && c < 0x7F) {
            return std::string("'") + *at + "'";
        }
        if (const std::size_t length = utf8Length(at, end_)) {
            return "'" + std::string(at, length) + "'";
        }
        return "byte " + hexByte(c);
    }

    // Most tokens follow no space at all, or a single one: that case returns at once.
    bool skipSpace() {
        // The cast matters where char is signed: without it, bytes of 0x80 and up would compare as
        // less than a space and miss the quick return.
        if (p_ != end_ && static_cast<unsigned char>(*p_) > ' ' && *p_ != '/')
            return true;
        return skipSpaceSlow();
    }

    // Returns false only for an unterminated block comment. Any other byte it can't skip, such as
    // a lone '/', ends the loop with true, and the caller then reports it as an unexpected token.
    bool skipSpaceSlow() {
        while (p_ != end_) {
            const char c = *p_;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++p_;
            } else if (c == '\n') {
                newLine(++p_);
            } else if (c == '/' && end_ - p_ >= 2 && p_[1] == '/') {
                // Stops on the line break rather than past it, so the next turn of the loop counts
                // the line. A comment on the last line may run to the end of the text.
                p_ = std::find(p_, end_, '\n');
            } else if (c == '/' && end_ - p_ >= 2 && p_[1] == '*') {
                if (!skipBlockComment()) {
                    return false;
                }
            } else {
                break;
            }
        }
        return true;
    }

    bool skipBlockComment() {
        const char* start = p_;
        const int startLine = line_;
        const char* startLineStart = lineStart_;
        for (const char* q = p_ + 2; q < end_; ++q) {
            if (*q == '\n') {
                newLine(q + 1);
            } else if (*q == '*' && q + 1 < end_ && q[1] == '/') {
                p_ = q + 2;
                return true;
            }
        }
        // The comment's start may lie on an earlier line than the current one.
        line_ = startLine;
        lineStart_ = startLineStart;
        return fail(start, "unterminated comment");
    }

    void newLine(const char* next) {
        if (line_ < std::numeric_limits<int>::max()) {
            ++line_;
        }
        lineStart_ = next;
    }

    Value parseValue() {
        if (p_ == end_) {
            expected("a value");
            return {};
        }
        switch (*p_) {
            case '{':
                return parseObject();
            case '[':
                return parseArray();
            case '"': {
                const Position at = positionOf(p_);
                std::string text;
                if (!parseString(text)) {
                    return {};
                }
                return Value::string(std::move(text), at);
            }
            case 't':
                return parseWord("true", Value::boolean(true, positionOf(p_)));
            case 'f':
                return parseWord("false", Value::boolean(false, positionOf(p_)));
            case 'n':
                return parseWord("null", Value::null(positionOf(p_)));
            default:
                if (*p_ == '-' || isDigit(*p_)) {
                    return parseNumber();
                }
                expected("a value");
                return {};
        }
    }

    // The word must also end here: "true," matches, but "trueish" fails and is reported whole as
    // the token found. The cursor moves only on a match, so the error points at the start of the
    // word.
    Value parseWord(std::string_view word, Value value) {
        const auto left = static_cast<std::size_t>(end_ - p_);
        if (left < word.size() || std::string_view(p_, word.size()) != word ||
            (left > word.size() && isWordChar(p_[word.size()]))) {
            expected("a value");
            return {};
        }
        p_ += word.size();
        return value;
    }

    // Each successful call is paired with one --depth_ at the closing bracket. Error paths skip
    // the decrement because parsing ends there. With 256 levels open, the next opening bracket
    // fails.
    bool enter() {
        if (depth_ == kMaxDepth) {
            return fail(p_, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        ++depth_;
        return true;
    }

    Value parseArray() {
        // Taken before the contents are read, because line breaks inside move lineStart_ and the
        // start could no longer be turned into a column.
        const Position at = positionOf(p_);
        if (!enter()) {
            return {};
        }
        ++p_;
        // Everything from this index up belongs to this array. In [1,[2,3]] the outer mark is 0
        // and the inner one 1; the inner array pushes 2 and 3, moves them out and shrinks the
        // stack back to one element, and then the outer array pushes the finished inner array at
        // index 1.
        const std::size_t mark = items_.size();
        while (true) {
            if (!skipSpace()) {
                return {};
            }
            if (p_ != end_ && *p_ == ']') {
                break;
            }
            if (p_ == end_) {
                expected("a value or ']'");
                return {};
            }
            items_.push_back(parseValue());  // not in place: nested arrays grow items_
            if (failed() || !skipSpace()) {
                return {};
            }
            // After a comma the loop checks for ']' again, which is how a trailing comma is
            // accepted. A second comma is not: "[1,,2]" reaches parseValue with ',' and fails.
            if (p_ != end_ && *p_ == ',') {
                ++p_;
            } else if (p_ == end_ || *p_ != ']') {
                expected("',' or ']'");
                return {};
            }
        }
        ++p_;
        --depth_;
        // Moving out of the shared stack gives each array one allocation of the exact size.
        const auto first = items_.begin() + static_cast<std::ptrdiff_t>(mark);
        std::vector<Value> items(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
        // Drops the moved-from elements but keeps the stack's capacity, so later arrays can reuse
        // it.
        items_.erase(first, items_.end());
        return Value::array(std::move(items), at);
    }

    // Hashes and compares keys of members_ by index, so the set stays valid when members_ grows.
    struct KeyHash {
        const std::vector<Member>* members;
        std::size_t operator()(std::size_t i) const { return std::hash<std::string>{}((*members)[i].key); }
    };
    struct KeyEqual {
        const std::vector<Member>* members;
        bool operator()(std::size_t a, std::size_t b) const { return (*members)[a].key == (*members)[b].key; }
    };
    using KeySet = std::unordered_set<std::size_t, KeyHash, KeyEqual>;

    // Whether the newest member of the object that starts at `mark` repeats an earlier key.
    bool repeatsKey(std::size_t mark, std::optional<KeySet>& keys) {
        const std::size_t newest = members_.size() - 1;
        if (newest - mark < kLinearKeyCheck) {
            for (std::size_t i = mark; i < newest; ++i) {
                if (members_[i].key == members_[newest].key) {
                    return true;
                }
            }
            return false;
        }
        if (!keys) {
            keys.emplace(64, KeyHash{&members_}, KeyEqual{&members_});
            for (std::size_t i = mark; i < newest; ++i) {
                keys->insert(i);
            }
        }
        return !keys->insert(newest).second;
    }

    bool parseMember(std::size_t mark, std::optional<KeySet>& keys) {
        const char* keyStart = p_;
        std::string key;
        if (!parseString(key)) {
            return false;
        }
        // Pushed with an empty value before the real one is read, so repeatsKey can look the key
        // up by index and a duplicate is reported at its second occurrence, before its value is
        // parsed.
        members_.push_back(Member{std::move(key), positionOf(keyStart), Value()});
        if (repeatsKey(mark, keys)) {
            return fail(keyStart, "duplicate key " + describe(Value::string(members_.back().key)));
        }
        if (!skipSpace()) {
            return false;
        }
        if (p_ == end_ || *p_ != ':') {
            return expected("':' after the key");
        }
        ++p_;
        // An index rather than a reference, because nested objects may make members_ reallocate.
        // They remove their own members before they return, so this slot is still the newest one
        // when the value arrives.
        const std::size_t index = members_.size() - 1;
        if (!skipSpace()) {
            return false;
        }
        Value value = parseValue();  // not in place: nested objects grow members_
        members_[index].value = std::move(value);
        return !failed();
    }

    Value parseObject() {
        const Position at = positionOf(p_);
        if (!enter()) {
            return {};
        }
        ++p_;
        const std::size_t mark = members_.size();
        std::optional<KeySet> keys;
        while (true) {
            if (!skipSpace()) {
                return {};
            }
            if (p_ != end_ && *p_ == '}') {
                break;
            }
            // parseString steps over the opening quote without looking at it, so this test must
            // come first.
            if (p_ == end_ || *p_ != '"') {
                expected("a key in double quotes", "a key or '}'");
                return {};
            }
            if (!parseMember(mark, keys) || !skipSpace()) {
                return {};
            }
            if (p_ != end_ && *p_ == ',') {
                ++p_;
            } else if (p_ == end_ || *p_ != '}') {
                expected("',' or '}'");
                return {};
            }
        }
        ++p_;
        --depth_;
        keys.reset();  // refers to members_ by index
        const auto first = members_.begin() + static_cast<std::ptrdiff_t>(mark);
        std::vector<Member> members(std::make_move_iterator(first), std::make_move_iterator(members_.end()));
        members_.erase(first, members_.end());
        return Value::object(std::move(members), at);
    }

    // Appends whole runs of ordinary bytes and stops only at a quote, a backslash or a control
    // character; bytes of 0x80 and up are copied unchanged. A text that never closes is reported
    // at its opening quote, not at the end of the file. No line break is ever passed over, so the
    // start stays on the current line.
    bool parseString(std::string& out) {
        const char* start = p_++;
        while (true) {
            const char* run = std::find_if(p_, end_, [](char c) {
                return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
            });
            out.append(p_, run);
            p_ = run;
            if (p_ == end_) {
                return fail(start, "unterminated text");
            }
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            if (*p_ != '\\') {
                return controlCharacter(start);
            }
            if (!parseEscape(start, out)) {
                return false;
            }
        }
    }

    // A line break usually means a forgotten quote, so the error points at the start of the text;
    // any other control character is reported where it stands.
    bool controlCharacter(const char* start) {
        if (*p_ == '\n' || *p_ == '\r') {
            return fail(start, "unterminated text (a line break before the closing '\"')");
        }
        return fail(p_, "control character " + hexByte(static_cast<unsigned char>(*p_)) +
                            " in text (write it as an escape such as \\t)");
    }

    bool parseEscape(const char* start, std::string& out) {
        if (end_ - p_ < 2) {
            return fail(start, "unterminated text");
        }
        // The two strings run in parallel: 'n' is at index 5 in the first, and index 5 of the
        // second is the line feed. Keep them in the same order when adding to either.
        const char* simple = "\"\\/bfnrt";
        const char* decoded = "\"\\/\b\f\n\r\t";
        // strchr also finds the terminating zero, so without the second test a zero byte after the
        // backslash would count as a valid escape.
        if (const char* at = std::strchr(simple, p_[1]); at != nullptr && p_[1] != '\0') {
            out += decoded[at - simple];
            p_ += 2;
            return true;
        }
        if (p_[1] == 'u') {
            return parseUnicodeEscape(out);
        }
        const auto c = static_cast<unsigned char>(p_[1]);
        if (c > 0x20 && c < 0x7F) {
            return fail(p_, std::string("invalid escape '\\") + p_[1] + "'");
        }
        return fail(p_, "invalid escape: '\\' followed by " + found(p_ + 1));
    }

    // Four hex digits after "\u" at `at`, or -1.
    long hex4(const char* at) const {
        if (end_ - at < 6 || at[0] != '\\' || at[1] != 'u') {
            return -1;
        }
        long cp = 0;
        for (int i = 2; i < 6; ++i) {
            const int digit = hexDigit(at[i]);
            if (digit < 0) {
                return -1;
            }
            cp = cp * 16 + digit;
        }
        return cp;
    }

    bool parseUnicodeEscape(std::string& out) {
        const long cp = hex4(p_);
        if (cp < 0) {
            return fail(p_, "expected 4 hex digits after \\u");
        }
        const std::string written(p_, 6);
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail(p_, "lone surrogate " + written + " (a low surrogate must follow a high one)");
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const long low = hex4(p_ + 6);
            if (low < 0xDC00 || low > 0xDFFF) {
                return fail(
                    p_, "lone surrogate " + written + " (a high surrogate must be followed by a low one)");
            }
            appendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(cp) - 0xD800) << 10) +
                                (static_cast<std::uint32_t>(low) - 0xDC00));
            p_ += 12;
            return true;
        }
        appendUtf8(out, static_cast<std::uint32_t>(cp));
        p_ += 6;
        return true;
    }

    bool digitsAt(const char* at, const char* what) {
        if (at == end_ || !isDigit(*at)) {
            p_ = at;
            return expected(what);
        }
        return true;
    }

    // Checks the grammar by hand before any conversion, because overflows() depends on it. The
    // lookahead runs on q, and p_ moves only for an error at a missing digit or once the number is
    // accepted.
    Value parseNumber() {
        const char* start = p_;
        const char* q = p_;
        q += *q == '-' ? 1 : 0;
        if (!digitsAt(q, "a digit after '-'")) {
            return {};
        }
        // Only noted here and reported after the scan. "01" and "-012" count, while "0.5" and a
        // plain "0" do not, because no digit follows the zero.
        const bool leadingZero = *q == '0' && q + 1 < end_ && isDigit(q[1]);
        q = std::find_if_not(q, end_, isDigit);
        bool integral = true;
        if (q != end_ && *q == '.') {
            if (!digitsAt(++q, "a digit after '.'")) {
                return {};
            }
            q = std::find_if_not(q, end_, isDigit);
            integral = false;
        }
        if (q != end_ && (*q == 'e' || *q == 'E')) {
            ++q;
            q += q != end_ && (*q == '+' || *q == '-') ? 1 : 0;
            if (!digitsAt(q, "a digit in the exponent")) {
                return {};
            }
            q = std::find_if_not(q, end_, isDigit);
            integral = false;
        }
        // A number must not run into a word character or another point: "12abc" and "1.2.3" are
        // refused as a whole instead of being read as a number with something left over.
        if (leadingZero || (q != end_ && (isWordChar(*q) || *q == '.'))) {
            badNumber(start, leadingZero);
            return {};
        }
        p_ = q;
        return convertNumber(start, q, integral);
    }

    void badNumber(const char* start, bool leadingZero) {
        // Also gathers signs and points, so the message shows all of what was probably meant as
        // one number. It starts one byte in because the first is already known to be '-' or a
        // digit.
        const char* stop = std::find_if_not(
            start + 1, end_, [](char c) { return isWordChar(c) || c == '.' || c == '+' || c == '-'; });
        const std::string shown = shorten({start, static_cast<std::size_t>(stop - start)}, 30);
        fail(start, "invalid number '" + shown + "'" + (leadingZero ? " (no leading zeros)" : ""));
    }

    Value convertNumber(const char* start, const char* stop, bool integral) {
        const Position at = positionOf(start);
        if (integral) {
            std::int64_t i = 0;
            // Fails when the number does not fit in int64, and the code below then reads it as a
            // double: 9223372036854775807 stays exact, and one more becomes a double. "1.0" never
            // comes here, since its point makes integral false.
            if (std::from_chars(start, stop, i).ec == std::errc()) {
                return Value::integer(i, at);
            }
        }
        double d = 0.0;
        if (std::from_chars(start, stop, d).ec == std::errc()) {
            return Value::number(d, at);
        }
        // The text is known to be a valid number, so a failed conversion means out of range.
        // from_chars gives the same error for too large and too small, and overflows() tells them
        // apart.
        const std::string_view text(start, static_cast<std::size_t>(stop - start));
        if (overflows(text)) {
            fail(start, "number '" + shorten(text, 30) + "' is too large");
            return {};
        }
        return Value::number(*start == '-' ? -0.0 : 0.0, at);  // too close to zero: reads as zero
    }

    // The cursor and the two pointers below refer to the caller's text, which must outlive the
    // parser.
    const char* p_;
    const char* end_;
    const char* lineStart_;
    int line_ = 1;
    int depth_ = 0;
    std::vector<Value> items_;     // elements of the arrays being read, innermost last
    std::vector<Member> members_;  // members of the objects being read, innermost last
    std::optional<ParseError> error_;
};

}  // namespace

// The tree and the error own their strings, so the text may be freed once this returns.
std::variant<Value, ParseError> parse(std::string_view text) {
    return Parser(text).run();
}

// --- Messages ---------------------------------------------------------------------------------------

namespace {

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    out += "\\u00" + hexByte(static_cast<unsigned char>(c)).substr(2);
                } else {
                    out += c;
                }
        }
    }
}

}  // namespace

std::string describe(const Value& v) {
    switch (v.type()) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return v.asBool() ? "true" : "false";
        case Type::Number: {
            if (v.isInteger()) {
                return std::to_string(v.asInteger());
            }
            char buf[32];
            // Writes the shortest form that reads back as the same double, so 0.5 stays "0.5" and
            // a whole double such as 5.0 shows as "5". That form fits well within 32 bytes. No
            // terminating zero is written, so the string must end at result.ptr.
            const auto result = std::to_chars(buf, buf + sizeof buf, v.asNumber());
            return std::string(buf, result.ptr);
        }
        case Type::String: {
            const std::string& text = v.asString();
            // The cut is made on the raw text before escaping, so an escape is never split, though
            // the result can be longer than 30 bytes when many characters need one.
            const std::size_t keep = shownLength(text, 30);
            std::string out = "\"";
            appendEscaped(out, std::string_view(text).substr(0, keep));
            out += keep < text.size() ? "...\"" : "\"";
            return out;
        }
        case Type::Array:
            return "an array";
        case Type::Object:
            return "an object";
    }
    return "null";
}

// Returns string literals, so the caller has nothing to free. The last return is reached only by a
// Type outside the listed ones.
const char* typeName(Type t) {
    switch (t) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "true or false";
        case Type::Number:
            return "a number";
        case Type::String:
            return "a text";
        case Type::Array:
            return "an array";
        case Type::Object:
            return "an object";
    }
    return "null";
}

std::string formatPosition(Position p) {
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

}  // namespace eyrie::json
