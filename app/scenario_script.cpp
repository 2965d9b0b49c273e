/*
 * Parses a whole script into Commands before anything runs. parseScript() cuts the text into
 * lines, splitLine() cuts a line into Words, and parseCommand() passes them to the parser
 * registered for the first word. The first Problem ends the parse with its line number, so the
 * result is a full list or one ParseFailure. A Word keeps `raw`, as typed with quotes, and `text`,
 * with quotes and escapes resolved: keywords, numbers and expressions are read from raw, names and
 * messages from text. Expressions are checked only for form here, since whether a component or
 * field exists depends on the running game.
 */
#include "app/scenario_script.h"
#include "app/text.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "engine/input.h"

namespace eyrie::app::scenario {

namespace {

// The carriage return counts as a blank, so scripts with Windows line ends read the same. The
// newline is absent because parseScript() has already split on it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Plain ASCII ranges, independent of the locale. The characters . @ and [ are not included, and so
// they end a name inside an expression.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads a quoted part starting at line[i] == '"' into `word`; i ends after the closing quote.
std::optional<Problem> readQuoted(std::string_view line, std::size_t& i, Word& word) {
    // raw receives every character as typed, quotes and backslashes included, because
    // parseComponentExpression() reads quoted paths a second time from it. text receives only the
    // meaning.
    word.raw += line[i++];
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            word.raw += line[i++];
            return std::nullopt;
        }
        if (c == '\\') {
            // A backslash at the very end has nothing to escape; leaving the loop reports the
            // missing closing quote.
            if (i + 1 >= line.size()) {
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
            // Both characters are consumed together, so an escaped quote is never taken for the
            // closing one.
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

// The whole text must be a number: 12x and 12.5 are refused because parsing stops before the end.
// A value too large for long long fails instead of wrapping.
std::optional<long long> parseWhole(std::string_view text) {
    // std::from_chars does not accept a leading plus sign, so it is removed first.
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

// Exponents such as 1e3 are accepted and the decimal point is a dot in every locale.
// std::from_chars also reads inf and nan, hence the isfinite test.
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

// Returns a view into the same text, so the result is valid only as long as the caller's text is.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Takes the text between the brackets; the count of numbers picks the type: two make a Vec2, three
// a Vec3, four a Color in the order r, g, b, a. Any other count gives nothing.
std::optional<Value> parseVector(std::string_view inner) {
    std::vector<float> parts;
    while (true) {
        const auto comma = inner.find(',');
        // When no comma is left, substr(0, npos) takes the rest as the last number. An empty
        // place, as in (1,,2), fails here because parseNumber() refuses an empty text.
        const auto number = parseNumber(trim(inner.substr(0, comma)));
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
    // `head` is the part of the expression already read and serves only the messages. An index is
    // checked for form alone, as the length of the list is not known while parsing.
    std::size_t i = 0;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    if (i == 0 || (i < text.size() && text[i] != '[')) {
        return Problem{"a field name (letters, digits, _) after " + head + ".", quote(text)};
    }
    Member member{std::string(text.substr(0, i)), {}};
    while (i < text.size()) {
        const std::string at = head + "." + member.text();
        // Cannot happen right after the name, which was checked above; it catches text behind a
        // bracket, such as the x in levels[0]x.
        if (text[i] != '[')
            return Problem{"a . or [ after " + at, quote(text.substr(i))};
        const auto close = text.find(']', i);
        if (close == std::string_view::npos)
            return Problem{"a closing ] after " + at + "[", quote(text.substr(i))};
        const std::string_view inner = text.substr(i + 1, close - i - 1);
        std::size_t index = 0;
        const char* end = inner.data() + inner.size();
        // The index type is unsigned, so a minus sign is not a number here and [-1] is refused, as
        // is an index too large for std::size_t.
        auto [ptr, ec] = std::from_chars(inner.data(), end, index);
        if (inner.empty() || ec != std::errc() || ptr != end) {
            return Problem{"an index (0, 1, 2, ...) inside [ ] after " + at, quote(inner)};
        }
        member.indices.push_back(index);
        i = close + 1;
    }
    return member;
}

// Reads Type, an optional @path, then one or more members. Slider@"Canvas/Main.Panel".value gives
// the name Slider, the path Canvas/Main.Panel and the single member value.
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
        if (i < text.size() && text[i] == '"') {
            Word quoted;
            if (auto problem = readQuoted(text, i, quoted)) {
                return *problem;
            }
            path = quoted.text;
        } else {
            // An unquoted path ends at the first dot, so an object whose name contains a dot needs
            // the quoted form above.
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
    if (rest.empty()) {
        return Problem{"a field after " + head + " (" + head + ".field)", "nothing"};
    }
    if (rest.front() != '.') {
        return Problem{"a . and a field after " + head, quote(rest)};
    }
    // On each pass `rest` starts with a dot: the first by the check above, later ones because
    // substr(dot) keeps it. A trailing dot leaves an empty member, which parseMember() reports.
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the dot
        const auto dot = rest.find('.');
        auto member = parseMember(rest.substr(0, dot), head);
        if (auto* problem = std::get_if<Problem>(&member)) {
            return *problem;
        }
        expression.members.push_back(std::get<Member>(std::move(member)));
        head += "." + expression.members.back().text();
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot);
    }
    return expression;
}

// ---------------------------------------------------------------- commands

using Parsed = std::variant<Action, Problem>;
using Words = std::vector<Word>;

// The line must have between `least` and `most` words (the command included).
std::optional<Problem> checkCount(const Words& words, std::size_t least, std::size_t most,
                                  std::string_view usage) {
    // words.back() needs at least one word; parseScript() skips empty lines before any parser is
    // called.
    if (words.size() < least) {
        return Problem{std::string(usage), "the line ends after " + quote(words.back().raw)};
    }
    if (words.size() > most) {
        // With more than `most` words, words[most] is the first one too many.
        return Problem{std::string(usage), quote(words[most].raw) + " after the end of the command"};
    }
    return std::nullopt;
}

// The expression is parsed from raw because quotes around a path or key matter there. The value
// goes in as a whole Word because its `quoted` flag separates the text "5" from the number 5.
std::variant<Check, Problem> parseCheck(const Word& expressionWord, const Word& opWord,
                                        const Word& valueWord) {
    auto expression = parseExpression(expressionWord.raw);
    if (auto* problem = std::get_if<Problem>(&expression)) {
        return *problem;
    }
    const auto op = parseOp(opWord.raw);
    if (!op || opWord.quoted) {
        return Problem{"an operator (==, !=, <, <=, >, >=, contains, lacks)", quote(opWord.raw)};
    }
    const auto value = parseLiteral(valueWord);
    if (!value) {
        return Problem{"a value (a number, true, false, a quoted text or (x, y, z))", quote(valueWord.raw)};
    }
    // The value is also kept as typed, so that Check::describe() can repeat it unchanged.
    return Check{std::get<Expression>(std::move(expression)), *op, *value, valueWord.raw};
}

// The command parsers share a pattern: checkCount() comes first, since it makes the later w[...]
// accesses valid, then each word is checked in turn. `n` is tested before it is dereferenced.
Parsed parseFrames(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "frames N"))
        return *p;
    const auto n = parseWhole(w[1].raw);
    if (!n || *n < 0 || w[1].quoted)
        return Problem{"a whole number of frames (0 or more)", quote(w[1].raw)};
    return Frames{*n};
}

Parsed parseSeconds(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "seconds S"))
        return *p;
    // Both ends are included: 0 and 1e6 pass, 1000000.5 does not.
    const auto s = parseNumber(w[1].raw);
    if (!s || *s < 0 || *s > 1e6 || w[1].quoted) {
        return Problem{"a number of seconds from 0 to 1000000", quote(w[1].raw)};
    }
    return Seconds{*s};
}

// In `until Score.points >= 10 within 5` words 1 to 3 form the check, word 4 is the keyword and
// word 5 the limit. A vector still counts as one word because splitLine() keeps brackets together.
Parsed parseUntil(const Words& w) {
    constexpr std::string_view usage = "until EXPR OP VALUE within S";
    if (auto p = checkCount(w, 6, 6, usage))
        return *p;
    if (w[4].raw != "within")
        return Problem{"within after the value (" + std::string(usage) + ")", quote(w[4].raw)};
    auto check = parseCheck(w[1], w[2], w[3]);
    if (auto* problem = std::get_if<Problem>(&check))
        return *problem;
    const auto s = parseNumber(w[5].raw);
    if (!s || *s < 0 || *s > 1e6)
        return Problem{"a number of seconds from 0 to 1000000 after within", quote(w[5].raw)};
    return Until{std::get<Check>(std::move(check)), *s};
}

Parsed parseScene(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "scene NAME"))
        return *p;
    // Taken from text, so a scene name with blanks can be written in quotes.
    return LoadScene{w[1].text};
}

Parsed parseStore(const Words& w) {
    if (auto p = checkCount(w, 4, 4, "store int KEY V or store text KEY \"V\""))
        return *p;
    const std::string& key = w[2].text;
    if (key.empty())
        return Problem{"a key", "an empty text"};
    if (w[1].raw == "int") {
        const auto n = parseWhole(w[3].raw);
        // The number is read as long long and tested against the 32-bit range before the cast, so
        // 2147483648 is refused and not wrapped to a negative value.
        if (!n || *n < std::numeric_limits<std::int32_t>::min() ||
            *n > std::numeric_limits<std::int32_t>::max() || w[3].quoted) {
            return Problem{"a whole number from -2147483648 to 2147483647", quote(w[3].raw)};
        }
        return StoreValue{key, Value(static_cast<std::int32_t>(*n))};
    }
    if (w[1].raw == "text") {
        // The quotes are required, so `store text level 5` fails and a number cannot slip in as a
        // text.
        if (!w[3].quoted)
            return Problem{"a quoted text (store text KEY \"V\")", quote(w[3].raw)};
        return StoreValue{key, Value(w[3].text)};
    }
    return Problem{"int or text after store", quote(w[1].raw)};
}

// Shared by press, release and tap, which differ only in the action and the usage line. The button
// name is passed on unchecked.
Parsed parseButton(const Words& w, Button::Action action, std::string_view usage) {
    if (auto p = checkCount(w, 2, 2, usage))
        return *p;
    return Button{action, w[1].text};
}

Parsed parseAxis(const Words& w) {
    if (auto p = checkCount(w, 3, 3, "axis NAME V"))
        return *p;
    const auto v = parseNumber(w[2].raw);
    // The range is tested on the double, before it is narrowed to float.
    if (!v || *v < -1 || *v > 1 || w[2].quoted)
        return Problem{"an axis value from -1 to 1", quote(w[2].raw)};
    return Axis{w[1].text, static_cast<float>(*v)};
}

Parsed parseKey(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "key NAME"))
        return *p;
    // The check needs no engine object, so a mistyped key name is reported while parsing and not
    // halfway through the run.
    if (!InputLayer::isKnownKey(w[1].text)) {
        return Problem{"a key name (such as Escape, Return, Space, A, F1)", quote(w[1].raw)};
    }
    return Key{w[1].text};
}

// "COMMAND yes|no": true for `yes`, false for `no`, or the problem with the line.
std::variant<bool, Problem> parseSwitch(const Words& w, const std::string& yes, const std::string& no) {
    // The command's own name is taken from the line, so pointer and autopilot both get messages
    // with the right word.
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

// Reuses the expression grammar: in Type@Object/Path.Method the method is read as the only member.
Parsed parseCall(const Words& w) {
    if (auto p = checkCount(w, 2, 3, "call TARGET.Method [ARG]"))
        return *p;
    auto target = parseExpression(w[1].raw);
    if (auto* problem = std::get_if<Problem>(&target))
        return *problem;
    auto& expression = std::get<Expression>(target);
    // Refuses what parses as an expression but cannot be a method: store, time and scene roots, a
    // second member, or an index.
    if (expression.root != Expression::Root::Component || expression.members.size() != 1 ||
        !expression.members.front().indices.empty()) {
        return Problem{"a component and a method (Type.Method or Type@Object/Path.Method)", quote(w[1].raw)};
    }
    // Moves the expression out of `target`, so it must not be used after this. Without a third
    // word the argument stays empty, meaning a call with no argument.
    Call call{std::move(expression), std::nullopt, ""};
    if (w.size() == 3) {
        call.argument = parseLiteral(w[2]);
        if (!call.argument)
            return Problem{"an argument (a number, true, false or a quoted text)", quote(w[2].raw)};
        call.argumentText = w[2].raw;
    }
    return call;
}

// Whether the place can be written, and whether the value fits its kind, is decided by assign() at
// run time.
Parsed parseSet(const Words& w) {
    if (auto p = checkCount(w, 3, 3, "set EXPR VALUE"))
        return *p;
    auto expression = parseExpression(w[1].raw);
    if (auto* problem = std::get_if<Problem>(&expression))
        return *problem;
    const auto value = parseLiteral(w[2]);
    if (!value)
        return Problem{"a value (a number, true, false, a quoted text or (x, y, z))", quote(w[2].raw)};
    return Set{std::get<Expression>(std::move(expression)), *value, w[2].raw};
}

// Words 0 and 1 are expect and log, so the mode is word 2. The count form goes first because it
// has six words and the others four: `expect log count "saved" >= 2` takes its text from word 3,
// the operator from 4 and the number from 5.
Parsed parseExpectLog(const Words& w) {
    if (w.size() >= 3 && w[2].raw == "count") {
        if (auto p = checkCount(w, 6, 6, "expect log count \"TEXT\" OP N"))
            return *p;
        if (!w[3].quoted)
            return Problem{"a quoted text after expect log count", quote(w[3].raw)};
        const auto op = parseOp(w[4].raw);
        // parseOp() also accepts contains and lacks, which have no meaning for a number of lines.
        if (!op || *op == Op::Contains || *op == Op::Lacks) {
            return Problem{"an operator (==, !=, <, <=, >, >=)", quote(w[4].raw)};
        }
        const auto n = parseWhole(w[5].raw);
        if (!n || *n < 0)
            return Problem{"a whole number of lines (0 or more)", quote(w[5].raw)};
        return ExpectLog{ExpectLog::Mode::Count, w[3].text, *op, *n};
    }
    // A line that stops after expect log also arrives here, and the count check answers it with
    // the usage.
    if (auto p = checkCount(w, 4, 4, "expect log contains \"TEXT\" or expect log lacks \"TEXT\""))
        return *p;
    if (w[2].raw != "contains" && w[2].raw != "lacks") {
        return Problem{"contains, lacks or count after expect log", quote(w[2].raw)};
    }
    if (!w[3].quoted)
        return Problem{"a quoted text after expect log " + w[2].raw, quote(w[3].raw)};
    return ExpectLog{w[2].raw == "contains" ? ExpectLog::Mode::Contains : ExpectLog::Mode::Lacks, w[3].text};
}

Parsed parseExpect(const Words& w) {
    // Only the exact word log takes this way; a component type of that name is still reached,
    // since log.field is a different word.
    if (w.size() >= 2 && w[1].raw == "log")
        return parseExpectLog(w);
    if (auto p = checkCount(w, 4, 4, "expect EXPR OP VALUE"))
        return *p;
    auto check = parseCheck(w[1], w[2], w[3]);
    if (auto* problem = std::get_if<Problem>(&check))
        return *problem;
    return Expect{std::get<Check>(std::move(check))};
}

Parsed parsePrint(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "print EXPR"))
        return *p;
    auto expression = parseExpression(w[1].raw);
    if (auto* problem = std::get_if<Problem>(&expression))
        return *problem;
    return Print{std::get<Expression>(std::move(expression))};
}

Parsed parseScreenshot(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "screenshot FILE"))
        return *p;
    // Taken from text, so a file name with blanks can be quoted.
    return Screenshot{w[1].text};
}

Parsed parseScreen(const Words& w) {
    if (auto p = checkCount(w, 3, 3, "screen WIDTH HEIGHT"))
        return *p;
    // Word 1 is the width and word 2 the height; both share one range.
    for (int i : {1, 2}) {
        const auto n = parseWhole(w[i].raw);
        if (!n || *n < 320 || *n > 7680 || w[i].quoted)
            return Problem{"a screen size in pixels from 320 to 7680", quote(w[i].raw)};
    }
    // Both words passed the loop above, so the results can be dereferenced and the casts to int
    // cannot overflow.
    return ScreenSize{static_cast<int>(*parseWhole(w[1].raw)), static_cast<int>(*parseWhole(w[2].raw))};
}

Parsed parseClick(const Words& w) {
    if (auto p = checkCount(w, 2, 2, "click PATH"))
        return *p;
    // A quoted empty text "" counts as a word and gets past checkCount(), so it has to be caught
    // here.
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

// Sets only the fields common to the simple commands; adapters and secondary keep their defaults
// until a caller fills them.
Ads adsCommand(Ads::Action action, std::string text = {}, double amount = 0) {
    Ads ads;
    ads.action = action;
    ads.text = std::move(text);
    ads.amount = amount;
    return ads;
}

Parsed parseAdsAdapters(const Words& w) {
    constexpr const char* form = "ads adapters \"NAME\" ready|notready ...";
    // Two leading words plus pairs make an even count of at least 4; two adapters, for example,
    // give 2 + 4 = 6 words.
    if (w.size() < 4 || w.size() % 2 != 0)
        return Problem{std::string(form) + " (pairs of a quoted name and ready or notready)",
                       std::to_string(w.size() - 1) + " words after ads"};
    Ads ads = adsCommand(Ads::Action::Adapters);
    // The even count checked above guarantees that w[i + 1] exists on every pass.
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

// Built from allAdErrors(), so the list in the messages follows the errors that exist.
std::string adErrorNames() {
    std::vector<std::string> names;
    for (AdError error : allAdErrors())
        names.emplace_back(adErrorName(error));
    return join(names);
}

// The word at w[i] as one of the secondary network's error names.
std::variant<AdError, Problem> parseAdErrorWord(const Words& w, std::size_t i, const std::string& after) {
    // Tested before w[i] is touched, as i may lie past the last word.
    if (i >= w.size())
        return Problem{"an error name after " + after + " (" + adErrorNames() + ")", "nothing"};
    if (auto error = parseAdError(w[i].raw); error && !w[i].quoted)
        return *error;
    return Problem{"an error name after " + after + " (" + adErrorNames() + ")", quote(w[i].raw)};
}

// The kind of ad after cache or show.
std::variant<bool, Problem> parseSecondaryKind(const Words& w, const std::string& form) {
    // True means rewarded and false interstitial; the caller stores it as the command's `video`.
    if (auto p = checkCount(w, 4, 4, form))
        return *p;
    if (w[3].raw == "interstitial" || w[3].raw == "rewarded")
        return w[3].raw == "rewarded";
    return Problem{"interstitial or rewarded", quote(w[3].raw)};
}

// Word 2 selects the command and its arguments start at word 3. Each branch checks its own word
// count, because the forms have from three to five words.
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
        // The designated initializers here and below name only the fields that matter; the others
        // keep their defaults.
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
    // Both have the same form and differ only in the `what` they produce.
    if (what == "cache" || what == "show") {
        auto kind = parseSecondaryKind(w, "ads secondary " + what + " interstitial|rewarded");
        if (auto* p = std::get_if<Problem>(&kind))
            return *p;
        return secondaryCommand(
            {.what = what == "cache" ? What::Cache : What::Show, .video = std::get<bool>(kind)});
    }
    if (what == "click") {
        // A bare click is complete with three words. Past this test a fourth word exists, so w[3]
        // can be read.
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
            // The name is word 4 here, one further than in `ads secondary fail`, because click
            // comes in between.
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

// Word 1 selects the command. adapters and secondary have forms of their own and get the full
// line, so their word positions still count from ads.
Parsed parseAds(const Words& w) {
    const std::string forms =
        "ads deliver, fill, fail \"MESSAGE\", close, reward AMOUNT \"TYPE\", adapters or secondary";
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
        // std::from_chars stops at the first character that does not fit, so `end` must reach the
        // end of the word; otherwise 12x would be taken as 12.
        const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), amount);
        if (w[2].quoted || raw.empty() || error != std::errc() || end != raw.data() + raw.size() ||
            !std::isfinite(amount))
            return Problem{"a reward amount (a number)", quote(raw)};
        if (!w[3].quoted)
            return Problem{"a quoted reward type after the amount", quote(w[3].raw)};
        return adsCommand(Ads::Action::Reward, w[3].text, amount);
    }
    if (what == "adapters")
        return parseAdsAdapters(w);
    if (what == "secondary")
        return parseAdsSecondary(w);
    return Problem{forms, quote(what)};
}

using CommandParser = std::function<Parsed(const Words&)>;

// A command is known once it has an entry here, and the unknown-command message lists it as well.
// The map is ordered, so that list is alphabetical.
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
    };
    return parsers;
}

Parsed parseCommand(const Words& words) {
    const Word& first = words.front();
    const auto& parsers = commandParsers();
    // The word must match as typed, case included, and a command in quotes is not recognised.
    if (auto it = parsers.find(first.raw); it != parsers.end() && !first.quoted) {
        return it->second(words);
    }
    std::vector<std::string> names;
    for (const auto& [name, parser] : parsers)
        names.push_back(name);
    return Problem{"a command (" + join(names) + ")", quote(first.raw)};
}

}  // namespace

std::variant<std::vector<Word>, Problem> splitLine(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        // A # at the start of a word ends the line. A blank line or one with only a comment gives
        // an empty list, which parseScript() skips.
        if (i >= line.size() || line[i] == '#') {
            return words;
        }
        Word word;
        int depth = 0;  // inside ( ) blanks and commas belong to the word
        int quotedParts = 0;
        bool plainParts = false;
        while (i < line.size()) {
            const char c = line[i];
            // Quotes come before every other test, so blanks, # and brackets inside them belong to
            // the word and leave the depth alone. A quoted part may also sit in the middle of a
            // word, as in Button@"My Panel/Ok".label.
            if (c == '"') {
                if (auto problem = readQuoted(line, i, word)) {
                    return *problem;
                }
                ++quotedParts;
                continue;
            }
            // A # ends a word even without a blank before it: 5#x reads as 5. Inside brackets
            // neither a blank nor a # does.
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
        // True only when the whole word is a single quoted part: "a b" qualifies, while Type@"a
        // b".x and "a""b" do not. parseLiteral() relies on this to recognise a text.
        word.quoted = quotedParts == 1 && !plainParts;
        words.push_back(std::move(word));
    }
}

std::variant<Expression, Problem> parseExpression(std::string_view text) {
    Expression expression;
    expression.text = std::string(text);
    const auto dot = text.find('.');
    const std::string_view head = text.substr(0, dot);
    const std::string_view member = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (head == "store" && dot != std::string_view::npos) {
        expression.root = Expression::Root::Store;
        // Everything after the first dot is the key, further dots included: store.level.1.score
        // has the key level.1.score.
        expression.name = std::string(member);
        // The length test keeps a single quote character from being taken as both the opening and
        // the closing one.
        if (member.size() >= 2 && member.front() == '"' && member.back() == '"') {
            expression.name = std::string(member.substr(1, member.size() - 2));
        }
        if (expression.name.empty())
            return Problem{"a key after store. (store.KEY)", "nothing"};
        return expression;
    }
    if (head == "time" && dot != std::string_view::npos) {
        expression.root = Expression::Root::Time;
        expression.name = std::string(member);
        // timePlace() depends on this check, as it treats any name it does not test for as real.
        if (member != "scale" && member != "frame" && member != "game" && member != "real") {
            return Problem{"time.scale, time.frame, time.game or time.real", quote(text)};
        }
        return expression;
    }
    if (head == "scene" && dot != std::string_view::npos) {
        expression.root = Expression::Root::Scene;
        expression.name = std::string(member);
        // scenePlace() depends on this check in the same way and treats every name but name as
        // index.
        if (member != "name" && member != "index")
            return Problem{"scene.name or scene.index", quote(text)};
        return expression;
    }
    return parseComponentExpression(text, std::move(expression));
}

std::optional<Op> parseOp(std::string_view text) {
    static const std::pair<std::string_view, Op> ops[] = {
        {"==", Op::Equal},          {"!=", Op::NotEqual}, {"<", Op::Less},
        {"<=", Op::LessOrEqual},    {">", Op::Greater},   {">=", Op::GreaterOrEqual},
        {"contains", Op::Contains}, {"lacks", Op::Lacks},
    };
    // Whole words are compared, so < and <= cannot be confused whatever their order in the table.
    for (const auto& [name, op] : ops) {
        if (name == text)
            return op;
    }
    return std::nullopt;
}

// The reverse of parseOp(). The switch has no default, and the question mark is reached only by a
// value outside the enum.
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

// The order decides the kind: quoted words first, so "true" and "5" in quotes stay texts, then
// bools, vectors, whole numbers and last floats.
std::optional<Value> parseLiteral(const Word& word) {
    if (word.quoted)
        return Value(word.text);
    const std::string_view raw = word.raw;
    if (raw == "true")
        return Value(true);
    if (raw == "false")
        return Value(false);
    if (raw.size() >= 2 && raw.front() == '(' && raw.back() == ')')
        return parseVector(raw.substr(1, raw.size() - 2));
    if (const auto whole = parseWhole(raw)) {
        // A whole number outside the 32-bit range is not an error but falls through to the float
        // below: 5 becomes a whole number, 5.0 and 3000000000 become floats.
        if (*whole >= std::numeric_limits<std::int32_t>::min() &&
            *whole <= std::numeric_limits<std::int32_t>::max()) {
            return Value(static_cast<std::int32_t>(*whole));
        }
    }
    if (const auto number = parseNumber(raw))
        return Value(static_cast<float>(*number));
    return std::nullopt;
}

// Rebuilds the member in script form for messages: grid with the indices 1 and 2 gives grid[1][2].
std::string Member::text() const {
    std::string out = name;
    for (std::size_t index : indices)
        out += "[" + std::to_string(index) + "]";
    return out;
}

std::string Check::describe() const {
    return expression.text + " " + std::string(opText(op)) + " " + valueText;
}

std::variant<std::vector<Command>, ParseFailure> parseScript(std::string_view script) {
    std::vector<Command> commands;
    int lineNumber = 0;
    // The second condition lets an empty script through once and yields no commands. A newline at
    // the very end leaves nothing behind it, so no extra line is read.
    while (!script.empty() || lineNumber == 0) {
        ++lineNumber;
        const auto end = script.find('\n');
        const std::string_view line = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
        // Copied into a string because `line` is only a view, while the Command keeps its text for
        // later messages.
        const std::string text(trim(line));
        auto words = splitLine(line);
        if (auto* problem = std::get_if<Problem>(&words)) {
            return ParseFailure{lineNumber, text, *problem};
        }
        const auto& list = std::get<std::vector<Word>>(words);
        // Skipped only after the line was counted, so the reported numbers match the script as
        // written.
        if (list.empty())
            continue;
        auto parsed = parseCommand(list);
        if (auto* problem = std::get_if<Problem>(&parsed)) {
            return ParseFailure{lineNumber, text, *problem};
        }
        commands.push_back(Command{lineNumber, text, std::get<Action>(std::move(parsed))});
    }
    return commands;
}

// Puts back the escapes that readQuoted() resolves, so a text with line breaks stays on one line
// and its ends are visible: say "hi" is shown as "say \"hi\"".
std::string describeValue(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string out = "\"";
        for (char c : *text) {
            if (c == '\n')
                out += "\\n";
            else if (c == '"')
                out += "\\\"";
            else if (c == '\\')
                out += "\\\\";
            else
                out += c;
        }
        return out + "\"";
    }
    if (std::holds_alternative<std::monostate>(value))
        return "nothing";
    return formatValue(value);
}

}  // namespace eyrie::app::scenario
