/*
 * Turns the text of a scenario script into a list of commands, or into the first failure with its
 * line number, text and Problem. Control runs from parseScript, which cuts lines and nests
 * repeats, through splitLine, which makes words, to parseCommand, which picks a parser by the
 * first word. Those parsers share checkCount for the word count and parseFormula, parseTerm,
 * parseLiteral and parseExpression for values. A Word carries both its spelling (raw) and its
 * decoded contents (text), and the parsers rely on the difference. Problems are returned up the
 * chain rather than thrown, and the tables of commands and operators are constant, so one parse
 * leaves nothing behind for the next.
 */
#include "app/scenario/parser.h"
#include "app/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <span>

#include "engine/input.h"

namespace eyrie::app::scenario {

// Plain ASCII ranges instead of std::isalnum, so the locale has no say and a byte of a multi-byte
// UTF-8 character ends the name.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

namespace {

// '\r' counts as blank so that a file with CRLF line ends does not get a stray character glued to
// the last word of a line. '\n' is left out because lines are already cut there; trim adds it
// itself.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads a quoted part starting at line[i] == '"' into `word`; i ends after the closing quote.
std::optional<Problem> readQuoted(std::string_view line, std::size_t& i, Word& word) {
    // raw keeps the quote marks and text does not. Both are appended to what the word already
    // holds, because a quoted part may sit in the middle of a word, as in Type@"Main
    // Canvas".field.
    word.raw += line[i++];
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            word.raw += line[i++];
            return std::nullopt;
        }
        if (c == '\\') {
            if (i + 1 >= line.size()) {
                // A backslash as the last character has nothing to escape, so it ends the loop and
                // is reported as a missing closing quote.
                break;
            }
            const char escaped = line[i + 1];
            if (escaped == 'n') {
                word.text += '\n';
            } else if (escaped == '"' || escaped == '\\') {
                word.text += escaped;
            } else {
                return Problem{"\\n, \\\" or \\\\ inside a text", quote(line.substr(i, 2))};
            }
            // raw takes the escape as the two characters written, not decoded, since parseTerm and
            // parseComponentExpression run readQuoted again over raw. Decoding here would make
            // that second reading see an escaped quote as the closing one.
            word.raw += line.substr(i, 2);
            i += 2;
            continue;
        }
        word.raw += c;
        word.text += c;
        ++i;
    }
    return Problem{"a closing \" for the text", "the end of the line"};
}

// std::from_chars accepts a leading minus but no plus, hence the plus is dropped by hand. The
// whole text has to be used up: "12" gives 12, while "12x", "1.5", an empty text and a number
// beyond long long give nothing.
std::optional<long long> parseWhole(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Works like parseWhole but also takes fractions and exponents. std::from_chars reads "inf" and
// "nan" as numbers too, so the isfinite test is what lets callers check a range with two
// comparisons; a NaN would slip through both. The limit here is that of a double, and callers
// narrow it.
std::optional<double> parseNumber(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A number a line may hold: finite and within the range of the engine's numbers (32-bit floats).
constexpr double kLargestNumber = std::numeric_limits<float>::max();

// Callers cast the result to float, and that cast is undefined for a value a float cannot hold, so
// 1e39, which is a fine double, is refused here.
std::optional<double> parseFloat(std::string_view text) {
    const auto number = parseNumber(text);
    if (!number || std::fabs(*number) > kLargestNumber)
        return std::nullopt;
    return number;
}

// Written as a number, but too large (or too small) for one: 1e39, -1e400, 1e-400.
bool outOfRangeNumber(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // When the value is out of range std::from_chars still moves ptr past all the digits, so this
    // test tells "1e400", a number too large, from "1e400x", which is no number.
    if (text.empty() || ptr != end)
        return false;
    // 1e400 and 1e-400 do not fit a double and are caught by the first half; 1e39 fits one and is
    // caught by the second half. 1e-50 passes both and becomes 0 when it is cast to float.
    return ec == std::errc::result_out_of_range || (ec == std::errc() && std::fabs(value) > kLargestNumber);
}

// The result is a view into the caller's text, not a copy, so it lives no longer than that text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// The limits of a 32-bit float, rounded for people to read; the test itself uses kLargestNumber.
constexpr std::string_view kNumberRange = "a number from -3.4e38 to 3.4e38";

// A value written as a number, or a vector holding one, that no number of the engine can hold.
std::optional<Problem> numberRangeProblem(const Word& word) {
    // A quoted "1e39" is a text and has no range to break.
    if (word.quoted)
        return std::nullopt;
    std::string_view raw = word.raw;
    if (raw.size() >= 2 && raw.front() == '(' && raw.back() == ')') {
        std::string_view inner = raw.substr(1, raw.size() - 2);
        // Looks at the parts between commas one by one. For "(1, 1e39)" the first pass sees "1",
        // drops it with its comma, and the second sees "1e39" after trimming and reports the whole
        // vector. Without a comma, substr(0, npos) is the remaining text, which makes this the
        // last pass.
        while (true) {
            const auto comma = inner.find(',');
            if (outOfRangeNumber(trim(inner.substr(0, comma))))
                return Problem{std::string(kNumberRange), quote(raw)};
            if (comma == std::string_view::npos)
                return std::nullopt;
            inner.remove_prefix(comma + 1);
        }
    }
    if (outOfRangeNumber(raw))
        return Problem{std::string(kNumberRange), quote(raw)};
    return std::nullopt;
}

// The number of parts picks the type: two make a Vec2, three a Vec3, four a Color, and another
// count gives nothing. An empty part fails in parseFloat, so "()" and "(1,,2)" are refused as
// well.
std::optional<Value> parseVector(std::string_view inner) {
    std::vector<float> parts;
    while (true) {
        const auto comma = inner.find(',');
        const auto number = parseFloat(trim(inner.substr(0, comma)));
        if (!number) {
            return std::nullopt;
        }
        parts.push_back(static_cast<float>(*number));
        if (comma == std::string_view::npos) {
            break;
        }
        inner.remove_prefix(comma + 1);
    }
    if (parts.size() == 2) {
        return Value(Vec2(parts[0], parts[1]));
    }
    if (parts.size() == 3) {
        return Value(Vec3(parts[0], parts[1], parts[2]));
    }
    if (parts.size() == 4) {
        return Value(Color{parts[0], parts[1], parts[2], parts[3]});
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- expressions

// One member between dots: a name, then any number of [index] (levels[0], grid[1][2]).
std::variant<Member, Problem> parseMember(std::string_view text, const std::string& head) {
    // Scans the name first and then walks the brackets with the same i. For "grid[1][2]" the name
    // ends at i = 4, the first bracket closes at 6 and moves i to 7, the second closes at 9 and
    // moves i to 10, the end of the text.
    std::size_t i = 0;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    // i == 0 covers both an empty member, as between the dots of "a..b", and one that starts with
    // a character no name may hold, such as "[0]".
    if (i == 0 || (i < text.size() && text[i] != '[')) {
        return Problem{"a field name (letters, digits, _) after " + head + ".", quote(text)};
    }
    Member member{std::string(text.substr(0, i)), {}, {}};
    while (i < text.size()) {
        // Rebuilt on each pass so that a message names the indices read so far, for example
        // "Type.grid[1]" when the second bracket is the faulty one.
        const std::string at = head + "." + member.text();
        if (text[i] != '[')
            return Problem{"a . or [ after " + at, quote(text.substr(i))};
        const auto close = text.find(']', i);
        if (close == std::string_view::npos)
            return Problem{"a closing ] after " + at + "[", quote(text.substr(i))};
        const std::string_view inner = text.substr(i + 1, close - i - 1);
        // [$NAME]: a kept value, bound to a number when the line runs.
        if (inner.size() > 1 && inner.front() == '$' &&
            std::all_of(inner.begin() + 1, inner.end(), isNameChar)) {
            // The 0 holds the place until the kept value is bound. indices and keptIndices must
            // stay the same length, because position k in one belongs to position k in the other.
            member.indices.push_back(0);
            member.keptIndices.emplace_back(inner.substr(1));
            i = close + 1;
            continue;
        }
        std::size_t index = 0;
        const char* end = inner.data() + inner.size();
        // The target type is unsigned, so std::from_chars takes no minus sign and "[-1]" is
        // refused along with "[+1]", "[ 1]" and "[1.]".
        auto [ptr, ec] = std::from_chars(inner.data(), end, index);
        if (inner.empty() || ec != std::errc() || ptr != end) {
            return Problem{"an index (0, 1, 2, ... or $NAME) inside [ ] after " + at, quote(inner)};
        }
        member.indices.push_back(index);
        // An empty name marks an index written as a number; Member::text and the binding of kept
        // values can tell the two kinds apart by it.
        member.keptIndices.emplace_back();
        i = close + 1;
    }
    return member;
}

// ".a.b[0].c": each member after a dot, named in messages after `head`.
std::optional<Problem> parseMembers(std::string_view rest, std::string head, std::vector<Member>& members) {
    // The text must be empty or start with a dot, since the first character of each round is
    // dropped without a look. Both callers see to that. A trailing dot, as in "Type.a.", leaves an
    // empty member for the next round, which parseMember refuses.
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the dot
        const auto dot = rest.find('.');
        auto member = parseMember(rest.substr(0, dot), head);
        if (auto* problem = std::get_if<Problem>(&member))
            return *problem;
        members.push_back(std::get<Member>(std::move(member)));
        head += "." + members.back().text();
        // With no further dot the rest is set to an empty view by hand, because substr(npos) would
        // throw. Otherwise the dot itself stays at the front for the next round to remove.
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot);
    }
    return std::nullopt;
}

// Takes over the expression parseExpression has begun, with its text already set, and fills in the
// name, the optional object path and the members. For `Label@Canvas/Title.size` these are "Label",
// "Canvas/Title" and one member "size".
std::variant<Expression, Problem> parseComponentExpression(std::string_view text, Expression expression) {
    std::size_t i = 0;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    expression.name = std::string(text.substr(0, i));
    if (expression.name.empty()) {
        return Problem{
            "an expression (store.KEY, time.scale, scene.name, Type.field or Type@Object/Path.field)",
            quote(text)};
    }
    std::string head = expression.name;
    if (i < text.size() && text[i] == '@') {
        ++i;
        std::string path;
        // The text given here is the raw spelling, so a quoted path still has its quote marks and
        // escapes and is decoded now. i then stands after the closing quote, where the dot of the
        // first field is expected.
        if (i < text.size() && text[i] == '"') {
            Word quoted;
            if (auto problem = readQuoted(text, i, quoted)) {
                return *problem;
            }
            path = quoted.text;
        } else {
            // An unquoted path ends at the first dot, so an object whose name holds a dot must be
            // quoted: in `Label@Canvas/v1.2.size` the path would be "Canvas/v1" and "2" the first
            // field.
            const auto dot = text.find('.', i);
            path = std::string(text.substr(i, dot == std::string_view::npos ? text.size() - i : dot - i));
            i += path.size();
        }
        if (path.empty()) {
            return Problem{"an object path after " + head + "@", "nothing"};
        }
        head += "@" + path;
        expression.path = std::move(path);
    }
    std::string_view rest = text.substr(i);
    // A type or object alone names no value, so at least one member is required. Callers can count
    // on members not being empty for a component expression that parsed.
    if (rest.empty()) {
        return Problem{"a field after " + head + " (" + head + ".field)", "nothing"};
    }
    if (rest.front() != '.') {
        return Problem{"a . and a field after " + head, quote(rest)};
    }
    if (auto problem = parseMembers(rest, head, expression.members))
        return *problem;
    return expression;
}

// ---------------------------------------------------------------- commands

using Parsed = std::variant<Action, Problem>;
using Words = std::vector<Word>;

// The line must have between `least` and `most` words (the command included).
std::optional<Problem> checkCount(const Words& words, std::size_t least, std::size_t most,
                                  std::string_view usage) {
    // There must be at least one word, because the message quotes the last one. parseScript skips
    // lines without words before a command is parsed, which keeps this true.
    if (words.size() < least) {
        return Problem{std::string(usage), "the line ends after " + quote(words.back().raw)};
    }
    if (words.size() > most) {
        // words[most] is the first word too many: with most = 2 and three words it is words[2],
        // the third.
        return Problem{std::string(usage), quote(words[most].raw) + " after the end of the command"};
    }
    return std::nullopt;
}

// One unquoted character is needed, so "-5" is a number and "-" an operator. Operators therefore
// have to stand as words of their own: `$n - 1` works and `$n -1` is refused.
bool isArithmetic(const Word& word) {
    return !word.quoted && word.raw.size() == 1 &&
           std::string_view("+-*/").find(word.raw[0]) != std::string_view::npos;
}

// ".x", ".y" or ".z" after a kept value or a screen point: 0, 1 or 2; -1 for nothing.
std::variant<int, Problem> vectorPart(std::string_view rest, const std::string& head) {
    if (rest.empty())
        return -1;
    // x, y and z follow one another in ASCII, so the difference is the index of the part: ".y"
    // gives 1. The -1 returned above stands for the whole value.
    if (rest.size() == 2 && rest[0] == '.' && (rest[1] == 'x' || rest[1] == 'y' || rest[1] == 'z'))
        return rest[1] - 'x';
    return Problem{"nothing, .x, .y or .z after " + head, quote(rest)};
}

constexpr std::string_view kValueForms =
    "a value (a number, true, false, a quoted text, (x, y, z), $NAME, count TYPE, screen.of PATH or an "
    "expression)";

// Where a formula stands: where an expression is read (`expect X ...`, `print X`), or where a value is
// given (after the operator, `set`, `let`), where a bare word is a misspelt value.
enum class Side { Read, Given };

// One term at w[i]; `i` moves past the words it takes.
std::variant<Term, Problem> parseTerm(const Words& w, std::size_t& i, std::size_t end, Side side) {
    // The word is taken without a bounds check, so the caller must make sure that i < end. The
    // order of the tests below matters: keywords and $NAME come first, then literals, and what is
    // left is read as an expression.
    const Word& word = w[i++];
    Term term;
    term.text = word.raw;
    if (word.raw == "count" && !word.quoted) {
        // end is the end of this formula, not of the line. In `expect count == 3` the formula
        // stops before "==", so the operator is not swallowed as the name to count.
        if (i >= end)
            return Problem{"a component type or an object name after count", "the line ends after count"};
        term.kind = Term::Kind::Count;
        term.name = w[i].text;
        // text has lost the quote marks, so whether the name was quoted has to be kept beside it:
        // `count Button` and `count "Button"` have the same name.
        term.quoted = w[i].quoted;
        term.text += " " + w[i++].raw;
        if (term.name.empty())
            return Problem{"a component type or an object name after count", "an empty text"};
        if (i < end && w[i].raw == "all" && !w[i].quoted) {
            term.all = true;
            term.text += " all";
            ++i;
        }
        return term;
    }
    if (word.raw == "screen.of" && !word.quoted) {
        if (i >= end)
            return Problem{"an object path after screen.of", "the line ends after screen.of"};
        const std::string& raw = w[i].raw;
        term.kind = Term::Kind::ScreenPoint;
        term.text += " " + raw;
        std::string_view rest;
        // The path and a part after it form one word, such as "Canvas/Play".x with the quotes.
        // Reading raw again leaves `at` after the closing quote, so the name is Canvas/Play, the
        // rest is ".x" and the part becomes 0.
        if (raw.starts_with('"')) {
            Word quoted;
            std::size_t at = 0;
            if (auto problem = readQuoted(raw, at, quoted))
                return *problem;
            term.name = quoted.text;
            rest = std::string_view(raw).substr(at);
        } else {
            // Unquoted, the path ends at the first dot, and whatever follows must be .x, .y or .z.
            const auto dot = raw.find('.');
            term.name = raw.substr(0, dot);
            rest = dot == std::string::npos ? std::string_view{} : std::string_view(raw).substr(dot);
        }
        ++i;
        if (term.name.empty())
            return Problem{"an object path after screen.of", quote(raw)};
        auto part = vectorPart(rest, "screen.of " + term.name);
        if (auto* problem = std::get_if<Problem>(&part))
            return *problem;
        term.part = std::get<int>(part);
        return term;
    }
    if (word.raw.starts_with('$') && !word.quoted) {
        // Starts at 1 to step over the $. For "$pos.y" the loop stops at n = 4, which gives the
        // name "pos" and the rest ".y", part 1.
        std::size_t n = 1;
        while (n < word.raw.size() && isNameChar(word.raw[n]))
            ++n;
        term.kind = Term::Kind::Kept;
        term.name = word.raw.substr(1, n - 1);
        if (term.name.empty())
            return Problem{"a name after $ (letters, digits, _)", quote(word.raw)};
        auto part = vectorPart(std::string_view(word.raw).substr(n), "$" + term.name);
        if (auto* problem = std::get_if<Problem>(&part))
            return *problem;
        term.part = std::get<int>(part);
        return term;
    }
    // Has to come before parseLiteral, which gives nothing for 1e39; the number would then be
    // reported as a misspelt value or a broken expression instead of one out of range.
    if (auto problem = numberRangeProblem(word))
        return *problem;
    if (auto literal = parseLiteral(word)) {
        term.literal = *literal;
        return term;
    }
    // A bare word without a dot is a misspelt value rather than an expression.
    if (side == Side::Given && word.raw.find('.') == std::string::npos)
        return Problem{std::string(kValueForms), quote(word.raw)};
    // On the Read side a bare word gets here too, and fails with the message that asks for a field
    // after it.
    auto expression = parseExpression(word.raw);
    if (auto* problem = std::get_if<Problem>(&expression))
        return *problem;
    term.kind = Term::Kind::Read;
    term.expression = std::get<Expression>(std::move(expression));
    return term;
}

// The words w[begin, end) as terms joined by + - * /.
std::variant<Formula, Problem> parseFormula(const Words& w, std::size_t begin, std::size_t end, Side side) {
    // terms ends up one longer than ops, and ops[k] stands between terms[k] and terms[k + 1]: `$n
    // * 2 + 1` gives three terms and the operators * and +. Which operator binds tighter is not
    // settled here; the formula keeps them in written order.
    Formula formula;
    // The message looks at w[begin - 1], so begin must be at least 1. The callers satisfy this
    // because word 0 is the command.
    if (begin >= end)
        return Problem{std::string(kValueForms), "the line ends after " + quote(w[begin - 1].raw)};
    std::size_t i = begin;
    while (true) {
        auto term = parseTerm(w, i, end, side);
        if (auto* problem = std::get_if<Problem>(&term))
            return *problem;
        formula.terms.push_back(std::get<Term>(std::move(term)));
        if (i >= end)
            break;
        if (!isArithmetic(w[i]))
            return Problem{"+, -, * or / between values", quote(w[i].raw)};
        formula.ops.push_back(w[i].raw[0]);
        // Steps over the operator and checks that something follows it, which upholds the i < end
        // that parseTerm needs. `let a 1 +` is stopped here.
        if (++i >= end)
            return Problem{"a value after " + w[i - 1].raw, "the line ends after " + quote(w[i - 1].raw)};
    }
    // Joins the raw words with single blanks, so tabs and runs of blanks in the line do not show
    // up in messages, while quote marks and escapes do.
    for (std::size_t k = begin; k < end; ++k)
        formula.text += (k == begin ? "" : " ") + w[k].raw;
    return formula;
}

// A quoted "contains" is a text to compare with, not an operator.
bool isComparison(const Word& word) {
    return !word.quoted && parseOp(word.raw).has_value();
}

// EXPR OP VALUE in w[begin, end): the operator is the first comparison word after the first term.
std::variant<Check, Problem> parseCheck(const Words& w, std::size_t begin, std::size_t end) {
    // The search begins one word in, so the left side has at least one word. For `expect
    // store.coins + 1 == 3` the operator is at 4, the left formula is w[1, 4) and the right one
    // w[5, 6). A second comparison word stays in the right formula and is refused there, as it
    // does not join values.
    std::size_t op = begin + 1;
    while (op < end && !isComparison(w[op]))
        ++op;
    if (op >= end) {
        const std::string found =
            begin + 1 < end ? quote(w[begin + 1].raw) : "the line ends after " + quote(w[begin].raw);
        return Problem{"an operator (==, !=, <, <=, >, >=, contains, lacks)", found};
    }
    auto left = parseFormula(w, begin, op, Side::Read);
    if (auto* problem = std::get_if<Problem>(&left))
        return *problem;
    auto right = parseFormula(w, op + 1, end, Side::Given);
    if (auto* problem = std::get_if<Problem>(&right))
        return *problem;
    // Dereferencing parseOp is sound because the loop stopped at a word for which isComparison had
    // just found an operator.
    return Check{std::get<Formula>(std::move(left)), *parseOp(w[op].raw),
                 std::get<Formula>(std::move(right))};
}

Parsed parseFrames(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "frames N"))
        return *p;
    // As long as the longest `seconds` at the fixed frame time: a runaway count fails instead of
    // running until the process is killed.
    const auto n = parseWhole(w[1].raw);
    // parseWhole gives nothing for fractions, so `frames 1.5` is refused rather than rounded; 0 is
    // allowed.
    if (!n || *n < 0 || *n > kMostFrames || w[1].quoted)
        return Problem{"a whole number of frames from 0 to " + std::to_string(kMostFrames), quote(w[1].raw)};
    return Frames{*n};
}

// What `seconds` and `until ... within` take, said from the one limit.
std::string secondsWanted() {
    // The cast is for the message: std::to_string of a double would print six decimals.
    return "a number of seconds from 0 to " + std::to_string(static_cast<long long>(kMostSeconds));
}

Parsed parseSeconds(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "seconds S"))
        return *p;
    const auto s = parseNumber(w[1].raw);
    // A NaN would pass both comparisons, which is why parseNumber's refusal of it matters here.
    // The value stays a double, as no float is needed on the way.
    if (!s || *s < 0 || *s > kMostSeconds || w[1].quoted) {
        return Problem{secondsWanted(), quote(w[1].raw)};
    }
    return Seconds{*s};
}

// Declared ahead because parseUntil, above the definition, hands its check to parseExpect.
Parsed parseExpect(const Words& w);

// `until CHECK within S`: CHECK is anything `expect` checks (EXPR OP VALUE, log ..., sound ...).
Parsed parseUntil(const Words& w) {
    constexpr std::string_view usage = "until CHECK within S (CHECK as after expect)";
    if (auto p = checkCount(w, 4, std::numeric_limits<std::size_t>::max(), usage))
        return *p;
    // `within S` is found from the end of the line, since the check before it has no fixed length.
    // In `until store.coins > 3 within 10` there are six words, so within is 4 and the last word
    // is the time.
    const std::size_t within = w.size() - 2;
    if (w[within].raw != "within" || w[within].quoted)
        return Problem{"within after the check (" + std::string(usage) + ")", quote(w[within].raw)};
    const auto s = parseNumber(w.back().raw);
    if (!s || *s < 0 || *s > kMostSeconds || w.back().quoted)
        return Problem{secondsWanted() + " after within", quote(w.back().raw)};
    Words check;
    check.reserve(within);
    // A made-up "expect" takes the place of "until", so the positions parseExpect looks at stay
    // right. The example above becomes expect, store.coins, >, 3: as many words as the value of
    // within.
    check.push_back(Word{"expect", "expect", false});
    check.insert(check.end(), w.begin() + 1, w.begin() + static_cast<std::ptrdiff_t>(within));
    auto parsed = parseExpect(check);
    if (auto* problem = std::get_if<Problem>(&parsed))
        return *problem;
    Action& action = std::get<Action>(parsed);
    if (auto* expect = std::get_if<Expect>(&action))
        return Until{std::move(*expect), *s};
    if (auto* log = std::get_if<ExpectLog>(&action))
        return Until{std::move(*log), *s};
    // parseExpect yields Expect, ExpectLog or ExpectSound, and the first two have been dealt with.
    // std::get throws on another kind, so a new form of expect needs its own branch here.
    return Until{std::get<ExpectSound>(std::move(action)), *s};
}

Parsed parseRepeat(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "repeat N (then the lines to repeat, then end)"))
        return *p;
    const auto n = parseWhole(w[1].raw);
    if (!n || *n < 0 || *n > kMostRepeats || w[1].quoted)
        return Problem{"a whole number of passes from 0 to " + std::to_string(kMostRepeats), quote(w[1].raw)};
    // The body starts empty; parseScript fills it with the lines up to the matching `end`.
    return Repeat{*n, {}};
}

Parsed parseScene(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "scene NAME"))
        return *p;
    // text rather than raw, so a scene name with blanks can be quoted. Whether such a scene exists
    // is not looked at during parsing.
    return LoadScene{w[1].text};
}

Parsed parseStore(const Words& w) {
    if (auto p = checkCount(w, 4, 4, "store int KEY V or store text KEY \"V\""))
        return *p;
    const std::string& key = w[2].text;
    if (key.empty())
        return Problem{"a key", "an empty text"};
    if (w[1].raw == "int") {
        // Parsed as long long and then compared with the 32-bit limits, so that 3000000000 is
        // refused instead of wrapping to a negative number in the cast.
        const auto n = parseWhole(w[3].raw);
        if (!n || *n < std::numeric_limits<std::int32_t>::min() ||
            *n > std::numeric_limits<std::int32_t>::max() || w[3].quoted) {
            return Problem{"a whole number from -2147483648 to 2147483647", quote(w[3].raw)};
        }
        return StoreValue{key, Value(static_cast<std::int32_t>(*n))};
    }
    if (w[1].raw == "text") {
        // The quotes are required so that `store text KEY 5` cannot be mistaken for storing a
        // number.
        if (!w[3].quoted)
            return Problem{"a quoted text (store text KEY \"V\")", quote(w[3].raw)};
        return StoreValue{key, Value(w[3].text)};
    }
    return Problem{"int or text after store", quote(w[1].raw)};
}

// "a button name (Sprint)": what a name must be, with every name the input layer knows.
std::string knownNames(std::string_view what, std::span<const std::string_view> names) {
    std::vector<std::string> list(names.begin(), names.end());
    return std::string(what) + " (" + join(list) + ")";
}

// Shared by press, release and tap, which differ in the action and usage they pass. The name is
// checked against the input layer during parsing, so a misspelt button fails with its line and the
// list of known names.
Parsed parseButton(const Words& w, Button::Action action, std::string_view usage) {
    if (auto p = checkCount(w, 2, 2, usage))
        return *p;
    if (!InputLayer::isKnownButton(w[1].text))
        return Problem{knownNames("a button name", InputLayer::buttonNames()), quote(w[1].raw)};
    return Button{action, w[1].text};
}

Parsed parseAxis(const Words& w) {
    if (auto p = checkCount(w, 3, 3, "axis NAME V"))
        return *p;
    if (!InputLayer::isKnownAxis(w[1].text))
        return Problem{knownNames("an axis name", InputLayer::axisNames()), quote(w[1].raw)};
    const auto v = parseNumber(w[2].raw);
    // The range test comes before the cast, so the conversion to float can lose precision but
    // cannot overflow.
    if (!v || *v < -1 || *v > 1 || w[2].quoted)
        return Problem{"an axis value from -1 to 1", quote(w[2].raw)};
    return Axis{w[1].text, static_cast<float>(*v)};
}

Parsed parseKey(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "key NAME"))
        return *p;
    if (!InputLayer::isKnownKey(w[1].text)) {
        return Problem{"a key name (such as Escape, Return, Space, A, F1)", quote(w[1].raw)};
    }
    return Key{w[1].text};
}

// "COMMAND yes|no": true for `yes`, false for `no`, or the problem with the line.
std::variant<bool, Problem> parseSwitch(const Words& w, const std::string& yes, const std::string& no) {
    // The command's own word builds the messages, which lets pointer and autopilot share this
    // code. Once the word is known to be one of the two, comparing it with `yes` settles the
    // answer.
    const std::string& command = w[0].raw;
    if (auto p = checkCount(w, 2, 2, command + " " + yes + " or " + command + " " + no))
        return *p;
    if (w[1].raw != yes && w[1].raw != no)
        return Problem{yes + " or " + no + " after " + command, quote(w[1].raw)};
    return w[1].raw == yes;
}

Parsed parsePointer(const Words& w) {
    auto down = parseSwitch(w, "down", "up");
    if (auto* problem = std::get_if<Problem>(&down))
        return *problem;
    return Pointer{std::get<bool>(down)};
}

Parsed parseAutopilot(const Words& w) {
    auto on = parseSwitch(w, "on", "off");
    if (auto* problem = std::get_if<Problem>(&on))
        return *problem;
    return Autopilot{std::get<bool>(on)};
}

Parsed parseCall(const Words& w) {
    if (auto p = checkCount(w, 2, std::numeric_limits<std::size_t>::max(), "call TARGET.Method [ARG ...]"))
        return *p;
    auto target = parseExpression(w[1].raw);
    if (auto* problem = std::get_if<Problem>(&target))
        return *problem;
    auto& expression = std::get<Expression>(target);
    // The method is read as if it were a field, so a valid target is a component expression with
    // exactly one member and no index. `store.x`, `Type.field.Method` and `Type.list[0]` all parse
    // as expressions and are refused here.
    if (expression.root != Expression::Root::Component || expression.members.size() != 1 ||
        !expression.members.front().indices.empty()) {
        return Problem{"a component and a method (Type.Method or Type@Object/Path.Method)", quote(w[1].raw)};
    }
    Call call{std::move(expression), {}};
    for (std::size_t i = 2; i < w.size(); ++i) {
        // One word each, so that arguments need no separator: a literal, $NAME or an expression.
        if (isArithmetic(w[i]))
            return Problem{"an argument (a number, true, false, a quoted text, $NAME or an expression)",
                           quote(w[i].raw)};
        // The range [i, i + 1) limits an argument to one word. `count TYPE` and `screen.of PATH`
        // need two, so they cannot be given directly; a value kept with `let` can be passed as
        // $NAME instead.
        auto argument = parseFormula(w, i, i + 1, Side::Given);
        if (auto* problem = std::get_if<Problem>(&argument))
            return *problem;
        call.arguments.push_back(std::get<Formula>(std::move(argument)));
    }
    return call;
}

Parsed parseSet(const Words& w) {
    if (auto p = checkCount(w, 3, std::numeric_limits<std::size_t>::max(), "set EXPR VALUE"))
        return *p;
    auto expression = parseExpression(w[1].raw);
    if (auto* problem = std::get_if<Problem>(&expression))
        return *problem;
    // All words after the target form one formula, so `set Type.field $n + 1` needs no brackets.
    // Whether the target can be written is not decided here.
    auto value = parseFormula(w, 2, w.size(), Side::Given);
    if (auto* problem = std::get_if<Problem>(&value))
        return *problem;
    return Set{std::get<Expression>(std::move(expression)), std::get<Formula>(std::move(value))};
}

Parsed parseLet(const Words& w) {
    if (auto p = checkCount(w, 3, std::numeric_limits<std::size_t>::max(), "let NAME VALUE"))
        return *p;
    const std::string& name = w[1].raw;
    // The test for an empty name stands before name[0]. The $ belongs to reading a value, not to
    // naming it, so `let $n 3` is refused: $ is no name character.
    if (w[1].quoted || name.empty() || (name[0] >= '0' && name[0] <= '9') ||
        !std::all_of(name.begin(), name.end(), isNameChar))
        return Problem{"a name (letters, digits, _; not a digit first) after let", quote(name)};
    auto value = parseFormula(w, 2, w.size(), Side::Given);
    if (auto* problem = std::get_if<Problem>(&value))
        return *problem;
    return Let{name, std::get<Formula>(std::move(value))};
}

Parsed parseRestart(const Words& w) {
    if (auto p = checkCount(w, 1, 2, "restart or restart SCENE"))
        return *p;
    if (w.size() == 2)
        return Restart{w[1].text};
    return Restart{};
}

Parsed parseMark(const Words& w) {
    if (auto p = checkCount(w, 1, 1, "mark"))
        return *p;
    return Mark{};
}

Parsed parseExpectLogOrder(const Words& w) {
    // The mode and the texts are what counts here; Op::Equal and 0 fill the fields that a Count
    // check sets from the line.
    ExpectLog order{ExpectLog::Mode::Order, {}, Op::Equal, 0, {}};
    for (std::size_t i = 3; i < w.size(); ++i) {
        if (!w[i].quoted)
            return Problem{"a quoted text after expect log order", quote(w[i].raw)};
        order.order.push_back(w[i].text);
    }
    // One text has no order to check, so two are the least. The message gives the number found.
    if (order.order.size() < 2)
        return Problem{"two texts or more after expect log order (expect log order \"A\" \"B\" ...)",
                       std::to_string(order.order.size())};
    return order;
}

Parsed parseExpectLog(const Words& w) {
    // `order` and `count` have lengths of their own, so they are told apart before the four-word
    // check for contains and lacks.
    if (w.size() >= 3 && w[2].raw == "order")
        return parseExpectLogOrder(w);
    if (w.size() >= 3 && w[2].raw == "count") {
        if (auto p = checkCount(w, 6, 6, "expect log count \"TEXT\" OP N"))
            return *p;
        if (!w[3].quoted)
            return Problem{"a quoted text after expect log count", quote(w[3].raw)};
        const auto op = parseOp(w[4].raw);
        // contains and lacks are operators to parseOp, but they make no sense for a number of
        // lines.
        if (!op || *op == Op::Contains || *op == Op::Lacks) {
            return Problem{"an operator (==, !=, <, <=, >, >=)", quote(w[4].raw)};
        }
        const auto n = parseWhole(w[5].raw);
        if (!n || *n < 0)
            return Problem{"a whole number of lines (0 or more)", quote(w[5].raw)};
        return ExpectLog{ExpectLog::Mode::Count, w[3].text, *op, *n, {}};
    }
    if (auto p = checkCount(w, 4, 4, "expect log contains \"TEXT\" or expect log lacks \"TEXT\""))
        return *p;
    if (w[2].raw != "contains" && w[2].raw != "lacks") {
        return Problem{"contains, lacks, count or order after expect log", quote(w[2].raw)};
    }
    if (!w[3].quoted)
        return Problem{"a quoted text after expect log " + w[2].raw, quote(w[3].raw)};
    return ExpectLog{w[2].raw == "contains" ? ExpectLog::Mode::Contains : ExpectLog::Mode::Lacks,
                     w[3].text,
                     Op::Equal,
                     0,
                     {}};
}

// The filters after a sound's clip in w[begin, end): on "PATH", oneshot or clip, scale V.
std::optional<Problem> parseSoundFilter(const Words& w, std::size_t begin, std::size_t end,
                                        SoundFilter& filter) {
    // The filters may come in any order, and a repeated one replaces the earlier value. Filters
    // that are not given stay unset.
    for (std::size_t i = begin; i < end; ++i) {
        const std::string& word = w[i].raw;
        // When `on` or `scale` is the last word there is no argument to read, so it falls through
        // to the final branch and is reported there itself.
        if (word == "on" && i + 1 < end) {
            filter.source = w[++i].text;
        } else if (word == "oneshot" || word == "clip") {
            // Being given matters as well as the value: `clip` stores false, which differs from
            // leaving oneShot unset.
            filter.oneShot = word == "oneshot";
        } else if (word == "scale" && i + 1 < end) {
            const auto scale = parseFloat(w[++i].raw);
            if (!scale || w[i].quoted)
                return Problem{"a volume scale (a number) after scale", quote(w[i].raw)};
            filter.scale = static_cast<float>(*scale);
        } else {
            return Problem{"on \"PATH\", oneshot, clip or scale V after the sound's clip", quote(word)};
        }
    }
    return std::nullopt;
}

Parsed parseExpectSound(const Words& w) {
    constexpr std::string_view forms =
        "expect sound played \"CLIP\" [on \"PATH\"] [oneshot|clip] [scale V] or expect sound count \"CLIP\" "
        "... OP N";
    // The size test comes first, so w[2] is read in the condition just when it exists; the message
    // checks the size again, because a line of two words gets here too.
    if (w.size() < 4 || (w[2].raw != "played" && w[2].raw != "count"))
        return Problem{std::string(forms), w.size() < 3 ? "the line ends after \"sound\"" : quote(w[2].raw)};
    if (!w[3].quoted)
        return Problem{"a quoted clip name after expect sound " + w[2].raw, quote(w[3].raw)};
    ExpectSound sound;
    sound.filter.clip = w[3].text;
    std::size_t end = w.size();
    if (w[2].raw == "count") {
        sound.mode = ExpectSound::Mode::Count;
        if (w.size() < 6)
            return Problem{std::string(forms), "the line ends after " + quote(w.back().raw)};
        // Operator and number are taken from the end, as any number of filters may stand before
        // them. In `expect sound count "hit" oneshot >= 2` the operator is w[5] and the number
        // w[6].
        const auto op = parseOp(w[w.size() - 2].raw);
        if (!op || *op == Op::Contains || *op == Op::Lacks)
            return Problem{"an operator (==, !=, <, <=, >, >=)", quote(w[w.size() - 2].raw)};
        const auto n = parseWhole(w.back().raw);
        if (!n || *n < 0)
            return Problem{"a whole number of sounds (0 or more)", quote(w.back().raw)};
        sound.op = *op;
        sound.count = *n;
        // Leaves the filters alone in w[4, end): in the example end drops from 7 to 5, so
        // parseSoundFilter sees just `oneshot`.
        end -= 2;
    }
    if (auto problem = parseSoundFilter(w, 4, end, sound.filter))
        return *problem;
    return sound;
}

Parsed parseExpect(const Words& w) {
    // Comparing raw also rules out a quoted word, because its raw includes the quote marks: "log"
    // in quotes does not lead to a log check.
    if (w.size() >= 2 && w[1].raw == "log")
        return parseExpectLog(w);
    if (w.size() >= 2 && w[1].raw == "sound")
        return parseExpectSound(w);
    if (auto p = checkCount(w, 4, std::numeric_limits<std::size_t>::max(), "expect EXPR OP VALUE"))
        return *p;
    auto check = parseCheck(w, 1, w.size());
    if (auto* problem = std::get_if<Problem>(&check))
        return *problem;
    return Expect{std::get<Check>(std::move(check))};
}

Parsed parsePrint(const Words& w) {
    if (auto p = checkCount(w, 2, std::numeric_limits<std::size_t>::max(), "print EXPR"))
        return *p;
    auto formula = parseFormula(w, 1, w.size(), Side::Read);
    if (auto* problem = std::get_if<Problem>(&formula))
        return *problem;
    return Print{std::get<Formula>(std::move(formula))};
}

Parsed parseScreenshot(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "screenshot FILE"))
        return *p;
    return Screenshot{w[1].text};
}

Parsed parseScreen(const Words& w) {
    if (auto p = checkCount(w, 3, 3, "screen WIDTH HEIGHT"))
        return *p;
    for (int i : {1, 2}) {
        const auto n = parseWhole(w[i].raw);
        if (!n || *n < 320 || *n > 7680 || w[i].quoted)
            return Problem{"a screen size in pixels from 320 to 7680", quote(w[i].raw)};
    }
    // The loop has parsed both words and checked their range, so the dereferences cannot fail and
    // the casts to int lose nothing.
    return ScreenSize{static_cast<int>(*parseWhole(w[1].raw)), static_cast<int>(*parseWhole(w[2].raw))};
}

Parsed parseClick(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "click PATH"))
        return *p;
    if (w[1].text.empty())
        return Problem{"the path of a UI button's object (Canvas/Panel/Button)", quote(w[1].raw)};
    return Click{w[1].text};
}

Parsed parseGui(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "gui \"CAPTION\""))
        return *p;
    if (!w[1].quoted)
        return Problem{"a quoted button caption after gui", quote(w[1].raw)};
    return GuiPress{w[1].text};
}

Ads adsCommand(Ads::Action action, std::string text = {}, double amount = 0) {
    // Sets the common fields one by one and leaves the rest, such as adapters and secondary, at
    // their defaults for the callers to fill.
    Ads ads;
    ads.action = action;
    ads.text = std::move(text);
    ads.amount = amount;
    return ads;
}

Parsed parseAdsAdapters(const Words& w) {
    constexpr const char* form = "ads adapters \"NAME\" ready|notready ...";
    // The two command words plus pairs make an even total of at least 4, for example 6 for two
    // adapters. That evenness is what makes w[i + 1] valid in the loop below.
    if (w.size() < 4 || w.size() % 2 != 0)
        return Problem{std::string(form) + " (pairs of a quoted name and ready or notready)",
                       std::to_string(w.size() - 1) + " words after ads"};
    Ads ads = adsCommand(Ads::Action::Adapters);
    for (std::size_t i = 2; i < w.size(); i += 2) {
        if (!w[i].quoted)
            return Problem{"a quoted adapter name", quote(w[i].raw)};
        if (w[i + 1].raw != "ready" && w[i + 1].raw != "notready")
            return Problem{"ready or notready after " + quote(w[i].text), quote(w[i + 1].raw)};
        ads.adapters.emplace_back(w[i].text, w[i + 1].raw == "ready");
    }
    return ads;
}

Ads secondaryCommand(SecondaryAds command) {
    Ads ads = adsCommand(Ads::Action::Secondary);
    ads.secondary = command;
    return ads;
}

std::string adErrorNames() {
    std::vector<std::string> names;
    for (AdError error : allAdErrors())
        names.emplace_back(adErrorName(error));
    return join(names);
}

// The word at w[i] as one of the secondary network's error names.
// Callers have checked the word count, so w[i] exists.
std::variant<AdError, Problem> parseAdErrorWord(const Words& w, std::size_t i, const std::string& after) {
    // A quoted name is refused even when it spells an error, as the command takes a bare word.
    if (auto error = parseAdError(w[i].raw); error && !w[i].quoted)
        return *error;
    return Problem{"an error name after " + after + " (" + adErrorNames() + ")", quote(w[i].raw)};
}

// The kind of ad after cache or show.
std::variant<bool, Problem> parseSecondaryKind(const Words& w, const std::string& form) {
    if (auto p = checkCount(w, 4, 4, form))
        return *p;
    if (w[3].raw == "interstitial" || w[3].raw == "rewarded")
        return w[3].raw == "rewarded";
    return Problem{"interstitial or rewarded", quote(w[3].raw)};
}

Parsed parseAdsSecondary(const Words& w) {
    const std::string forms =
        "ads secondary fill, fail ERROR, start true|false, cache interstitial|rewarded, show "
        "interstitial|rewarded or click [confirm|fail ERROR]";
    if (w.size() < 3)
        return Problem{forms, "nothing after ads secondary"};
    const std::string& what = w[2].raw;
    using What = SecondaryAds::What;
    if (what == "fill") {
        if (auto p = checkCount(w, 3, 3, "ads secondary fill"))
            return *p;
        // Fields that are not named keep their defaults. Designated initialisers must follow the
        // order in which SecondaryAds declares its fields, so reordering that struct breaks these
        // calls at compile time.
        return secondaryCommand({.what = What::Fill});
    }
    if (what == "fail") {
        if (auto p = checkCount(w, 4, 4, "ads secondary fail ERROR"))
            return *p;
        auto error = parseAdErrorWord(w, 3, "ads secondary fail");
        if (auto* p = std::get_if<Problem>(&error))
            return *p;
        return secondaryCommand({.what = What::Fail, .error = std::get<AdError>(error)});
    }
    if (what == "start") {
        if (auto p = checkCount(w, 4, 4, "ads secondary start true|false"))
            return *p;
        if (w[3].raw != "true" && w[3].raw != "false")
            return Problem{"true or false after ads secondary start", quote(w[3].raw)};
        return secondaryCommand({.what = What::Start, .ok = w[3].raw == "true"});
    }
    if (what == "cache" || what == "show") {
        auto kind = parseSecondaryKind(w, "ads secondary " + what + " interstitial|rewarded");
        if (auto* p = std::get_if<Problem>(&kind))
            return *p;
        return secondaryCommand(
            {.what = what == "cache" ? What::Cache : What::Show, .video = std::get<bool>(kind)});
    }
    if (what == "click") {
        // Returning for a bare click first is what makes w[3] certain to exist in the tests below.
        if (w.size() == 3)
            return secondaryCommand({.what = What::Click});
        if (w[3].raw == "confirm") {
            if (auto p = checkCount(w, 4, 4, "ads secondary click confirm"))
                return *p;
            return secondaryCommand({.what = What::Click, .click = SecondaryClick::Confirmed});
        }
        if (w[3].raw == "fail") {
            if (auto p = checkCount(w, 5, 5, "ads secondary click fail ERROR"))
                return *p;
            auto error = parseAdErrorWord(w, 4, "ads secondary click fail");
            if (auto* p = std::get_if<Problem>(&error))
                return *p;
            return secondaryCommand({.what = What::Click,
                                     .error = std::get<AdError>(error),
                                     .click = SecondaryClick::NotRecorded});
        }
        return Problem{"nothing, confirm or fail ERROR after ads secondary click", quote(w[3].raw)};
    }
    return Problem{forms, quote(what)};
}

Parsed parseAdsClick(const Words& w) {
    constexpr std::string_view forms = "ads click banner, ads click interstitial or ads click native PATH";
    // Sets no upper limit, because the targets differ in length: banner and interstitial take
    // three words and native takes four. Each branch then checks its own count.
    if (auto p = checkCount(w, 3, std::numeric_limits<std::size_t>::max(), forms))
        return *p;
    const std::string& what = w[2].raw;
    if (what == "banner" || what == "interstitial") {
        if (auto p = checkCount(w, 3, 3, "ads click " + what))
            return *p;
        return AdsClick{what == "banner" ? AdsClick::Target::Banner : AdsClick::Target::FullScreen, {}};
    }
    if (what == "native") {
        if (auto p = checkCount(w, 4, 4, "ads click native PATH"))
            return *p;
        return AdsClick{AdsClick::Target::NativePart, w[3].text};
    }
    return Problem{std::string(forms), quote(what)};
}

Parsed parseAds(const Words& w) {
    const std::string forms =
        "ads deliver, fill, fail \"MESSAGE\", close, reward AMOUNT \"TYPE\", adapters, secondary or click";
    if (w.size() < 2)
        return Problem{forms, "nothing after ads"};
    const std::string& what = w[1].raw;
    if (what == "deliver" || what == "fill" || what == "close") {
        if (auto p = checkCount(w, 2, 2, "ads " + what))
            return *p;
        return adsCommand(what == "deliver" ? Ads::Action::Deliver
                          : what == "fill"  ? Ads::Action::Fill
                                            : Ads::Action::Close);
    }
    if (what == "fail") {
        if (auto p = checkCount(w, 3, 3, "ads fail \"MESSAGE\""))
            return *p;
        if (!w[2].quoted)
            return Problem{"a quoted failure message after ads fail", quote(w[2].raw)};
        return adsCommand(Ads::Action::Fail, w[2].text);
    }
    if (what == "reward") {
        if (auto p = checkCount(w, 4, 4, "ads reward AMOUNT \"TYPE\""))
            return *p;
        // Read as a double, so 12.25 or 0.1 pays exactly what the line says.
        double amount = 0;
        const std::string& raw = w[2].raw;
        const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), amount);
        // Comes before the general test so that 1e39 gets the message about the range. The limit
        // is that of a float even though the amount is kept as a double.
        if (auto problem = numberRangeProblem(w[2]))
            return *problem;
        // Comparing `end` with the end of the word refuses leftovers as in "12abc", and isfinite
        // refuses "nan", which the range check lets through because comparing a NaN is false.
        if (w[2].quoted || raw.empty() || error != std::errc() || end != raw.data() + raw.size() ||
            !std::isfinite(amount) || std::fabs(amount) > kLargestNumber)
            return Problem{"a reward amount (a number)", quote(raw)};
        if (!w[3].quoted)
            return Problem{"a quoted reward type after the amount", quote(w[3].raw)};
        return adsCommand(Ads::Action::Reward, w[3].text, amount);
    }
    if (what == "adapters")
        return parseAdsAdapters(w);
    if (what == "secondary")
        return parseAdsSecondary(w);
    if (what == "click")
        return parseAdsClick(w);
    return Problem{forms, quote(what)};
}

using CommandParser = std::function<Parsed(const Words&)>;

// Built on the first call and then kept, so it does not depend on the order in which global
// objects start. A new command needs its entry here, and the message for unknown commands picks
// the name up from the same table. `end` has no entry because parseScript handles it before
// parseCommand is reached.
const std::map<std::string, CommandParser, std::less<>>& commandParsers() {
    static const std::map<std::string, CommandParser, std::less<>> parsers = {
        {"frames", parseFrames},
        {"seconds", parseSeconds},
        {"until", parseUntil},
        {"scene", parseScene},
        {"store", parseStore},
        {"press", [](const Words& w) { return parseButton(w, Button::Action::Press, "press BUTTON"); }},
        {"release", [](const Words& w) { return parseButton(w, Button::Action::Release, "release BUTTON"); }},
        {"tap", [](const Words& w) { return parseButton(w, Button::Action::Tap, "tap BUTTON"); }},
        {"axis", parseAxis},
        {"key", parseKey},
        {"pointer", parsePointer},
        {"autopilot", parseAutopilot},
        {"call", parseCall},
        {"set", parseSet},
        {"expect", parseExpect},
        {"print", parsePrint},
        {"screenshot", parseScreenshot},
        {"screen", parseScreen},
        {"click", parseClick},
        {"gui", parseGui},
        {"ads", parseAds},
        {"let", parseLet},
        {"restart", parseRestart},
        {"mark", parseMark},
        {"repeat", parseRepeat},
    };
    return parsers;
}

Parsed parseCommand(const Words& words) {
    const Word& first = words.front();
    const auto& parsers = commandParsers();
    // A quoted first word is not a command, even when it spells one.
    if (auto it = parsers.find(first.raw); it != parsers.end() && !first.quoted) {
        return it->second(words);
    }
    std::vector<std::string> names;
    names.reserve(parsers.size());
    for (const auto& [name, parser] : parsers)
        names.push_back(name);
    names.emplace_back("end");  // closes a repeat; read by the script, not as a command
    // The names come sorted from the map, but "end" was added last and has to be moved to its
    // place.
    std::sort(names.begin(), names.end());
    return Problem{"a command (" + join(names) + ")", quote(first.raw)};
}

}  // namespace

std::variant<std::vector<Word>, Problem> splitLine(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        // A # at the start of a word ends the line, so a blank or comment-only line gives an empty
        // list, which is a valid result and not a Problem.
        if (i >= line.size() || line[i] == '#') {
            return words;
        }
        Word word;
        // "(1, 2, 3)" becomes one word: the bracket raises depth to 1, the blanks are then kept,
        // and the closing bracket brings it back to 0. A # inside brackets is kept too. A closing
        // bracket without an open one is an ordinary character.
        int depth = 0;  // inside ( ) blanks and commas belong to the word
        int quotedParts = 0;
        bool plainParts = false;
        while (i < line.size()) {
            const char c = line[i];
            if (c == '"') {
                // A quoted part does not end the word, so `Label@"Main Canvas".size` stays whole
                // although it holds a blank. Blanks, # and brackets inside the quotes are consumed
                // by readQuoted and do not touch depth.
                if (auto problem = readQuoted(line, i, word)) {
                    return *problem;
                }
                ++quotedParts;
                continue;
            }
            if (depth == 0 && (isBlank(c) || c == '#')) {
                break;
            }
            if (c == '(') {
                ++depth;
            } else if (c == ')' && depth > 0) {
                --depth;
            }
            plainParts = true;
            word.raw += c;
            word.text += c;
            ++i;
        }
        if (depth > 0) {
            return Problem{"a closing ) for the vector", "the end of the line"};
        }
        // A word counts as quoted when it is exactly one quoted part. `Label@"A B".size` has plain
        // characters around it and `"a""b"` has two parts, so neither is a text value. An empty
        // pair of quotes does count, with an empty text.
        word.quoted = quotedParts == 1 && !plainParts;
        words.push_back(std::move(word));
    }
}

std::variant<Expression, Problem> parseExpression(std::string_view text) {
    Expression expression;
    expression.text = std::string(text);
    // The part before the first dot picks the root. A keyword without a dot, such as a bare
    // `store`, matches no branch and ends up in parseComponentExpression, which asks for a field.
    const auto dot = text.find('.');
    const std::string_view head = text.substr(0, dot);
    const std::string_view member = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (head == "store" && dot != std::string_view::npos) {
        expression.root = Expression::Root::Store;
        // The key is everything after the first dot, further dots included: `store.level.best`
        // reads the key "level.best".
        expression.name = std::string(member);
        if (member.size() >= 2 && member.front() == '"' && member.back() == '"') {
            expression.name = std::string(member.substr(1, member.size() - 2));
        }
        if (expression.name.empty())
            return Problem{"a key after store. (store.KEY)", "nothing"};
        return expression;
    }
    if ((head == "audio" || head == "ads") && dot != std::string_view::npos) {
        // Members as on a component (records, lists with [N]); what they name is checked when read.
        expression.root = Expression::Root::System;
        expression.name = std::string(head);
        if (auto problem = parseMembers(text.substr(dot), expression.name, expression.members))
            return *problem;
        return expression;
    }
    if (head == "time" && dot != std::string_view::npos) {
        expression.root = Expression::Root::Time;
        expression.name = std::string(member);
        // The names under time and scene are a closed set, so a wrong one fails during parsing
        // instead of when the line runs.
        if (member != "scale" && member != "frame" && member != "game" && member != "real") {
            return Problem{"time.scale, time.frame, time.game or time.real", quote(text)};
        }
        return expression;
    }
    if (head == "scene" && dot != std::string_view::npos) {
        expression.root = Expression::Root::Scene;
        expression.name = std::string(member);
        if (member != "name" && member != "index")
            return Problem{"scene.name or scene.index", quote(text)};
        return expression;
    }
    return parseComponentExpression(text, std::move(expression));
}

// Matches the whole word, so "=" or "=>" is no operator. opText is the way back, and a new Op has
// to be added to both.
std::optional<Op> parseOp(std::string_view text) {
    static const std::pair<std::string_view, Op> ops[] = {
        {"==", Op::Equal},          {"!=", Op::NotEqual}, {"<", Op::Less},
        {"<=", Op::LessOrEqual},    {">", Op::Greater},   {">=", Op::GreaterOrEqual},
        {"contains", Op::Contains}, {"lacks", Op::Lacks},
    };
    for (const auto& [name, op] : ops) {
        if (name == text)
            return op;
    }
    return std::nullopt;
}

std::string_view opText(Op op) {
    switch (op) {
        case Op::Equal:
            return "==";
        case Op::NotEqual:
            return "!=";
        case Op::Less:
            return "<";
        case Op::LessOrEqual:
            return "<=";
        case Op::Greater:
            return ">";
        case Op::GreaterOrEqual:
            return ">=";
        case Op::Contains:
            return "contains";
        case Op::Lacks:
            return "lacks";
    }
    return "?";
}

std::optional<Value> parseLiteral(const Word& word) {
    // Tested first so that a quoted "true" or "5" stays a text.
    if (word.quoted)
        return Value(word.text);
    const std::string_view raw = word.raw;
    if (raw == "true")
        return Value(true);
    if (raw == "false")
        return Value(false);
    if (raw.size() >= 2 && raw.front() == '(' && raw.back() == ')')
        return parseVector(raw.substr(1, raw.size() - 2));
    // Whole numbers are tried before fractions, so 5 is an integer and 5.0 a float. A whole number
    // beyond 32 bits does not fail but falls through to the float below: 3000000000 becomes a
    // float of about 3e9.
    if (const auto whole = parseWhole(raw)) {
        if (*whole >= std::numeric_limits<std::int32_t>::min() &&
            *whole <= std::numeric_limits<std::int32_t>::max()) {
            return Value(static_cast<std::int32_t>(*whole));
        }
    }
    if (const auto number = parseFloat(raw))
        return Value(static_cast<float>(*number));
    // Having no literal is not a failure in itself; parseTerm goes on to try the word as an
    // expression.
    return std::nullopt;
}

std::string Member::text() const {
    std::string out = name;
    // Writes the member back as the script has it. With indices {0, 2} and keptIndices {"i", ""}
    // the brackets read [$i][2]. The size test on keptIndices covers a member that has indices but
    // fewer names beside them.
    for (std::size_t k = 0; k < indices.size(); ++k)
        out += "[" +
               (k < keptIndices.size() && !keptIndices[k].empty() ? "$" + keptIndices[k]
                                                                  : std::to_string(indices[k])) +
               "]";
    return out;
}

std::string Check::describe() const {
    return left.text + " " + std::string(opText(op)) + " " + right.text;
}

std::string SoundFilter::describe() const {
    std::string out = describeValue(Value(clip));
    if (source)
        out += " on " + describeValue(Value(*source));
    // Tests whether the filter is given, then its value: unset adds nothing, while false still
    // adds a phrase.
    if (oneShot)
        out += *oneShot ? " as a one-shot" : " as a source's clip";
    if (scale)
        out += " at scale " + formatNumber(*scale);
    return out;
}

std::variant<std::vector<Command>, ParseFailure> parseScript(std::string_view script) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // editors may start a UTF-8 file with it
    if (script.starts_with(kByteOrderMark))
        script.remove_prefix(kByteOrderMark.size());
    // Receives finished commands of the outermost level. A repeat arrives here once its `end` is
    // read, so the order of the script is kept.
    std::vector<Command> commands;
    // The repeats still open, innermost last: their lines go into the innermost one's body.
    std::vector<Command> open;
    int lineNumber = 0;
    // The second condition gives an empty script one pass, which finds no words and ends with an
    // empty list. A newline at the end of the script adds no further line.
    while (!script.empty() || lineNumber == 0) {
        // Counted before blank and comment lines are skipped, so the numbers in failures match
        // those an editor shows.
        ++lineNumber;
        const auto end = script.find('\n');
        const std::string_view line = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
        const std::string text(trim(line));
        auto words = splitLine(line);
        if (auto* problem = std::get_if<Problem>(&words)) {
            return ParseFailure{lineNumber, text, *problem};
        }
        const auto& list = std::get<std::vector<Word>>(words);
        if (list.empty())
            continue;
        if (list.front().raw == "end" && !list.front().quoted) {
            if (list.size() > 1)
                return ParseFailure{
                    lineNumber, text, {"end alone on its line", quote(list[1].raw) + " after end"}};
            if (open.empty())
                return ParseFailure{lineNumber, text, {"a repeat before end", "no repeat open"}};
            // The block is taken off the stack before its new home is chosen; otherwise
            // open.back() would be the block itself. With one repeat inside another, the first
            // `end` moves the inner one into the outer one's body and the second moves the outer
            // one into commands.
            Command block = std::move(open.back());
            open.pop_back();
            (open.empty() ? commands : std::get<Repeat>(open.back().action).body).push_back(std::move(block));
            continue;
        }
        auto parsed = parseCommand(list);
        if (auto* problem = std::get_if<Problem>(&parsed)) {
            return ParseFailure{lineNumber, text, *problem};
        }
        Command command{lineNumber, text, std::get<Action>(std::move(parsed))};
        // Repeats alone are pushed onto `open`, which is why std::get<Repeat> on its last element
        // cannot throw.
        if (std::holds_alternative<Repeat>(command.action))
            open.push_back(std::move(command));
        else
            (open.empty() ? commands : std::get<Repeat>(open.back().action).body)
                .push_back(std::move(command));
    }
    if (!open.empty()) {
        // The innermost open repeat is the one reported, with the line it began on rather than the
        // last line of the script.
        const Command& unclosed = open.back();
        return ParseFailure{
            unclosed.line, unclosed.text, {"an end for this repeat", "the end of the script"}};
    }
    return commands;
}

std::string describeValue(const Value& value, std::size_t limit) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string escaped;
        for (char c : *text) {
            // Quotes and backslashes get a backslash, as a script would write them. This happens
            // before printable applies the limit, so the added backslashes count towards it.
            if (c == '"' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        return "\"" + printable(escaped, limit) + "\"";
    }
    if (std::holds_alternative<std::monostate>(value))
        return "nothing";
    return formatValue(value);
}

}  // namespace eyrie::app::scenario
