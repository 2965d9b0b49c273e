// Reading scenario scripts: lines into words, words into commands. Internal to the scenario runner;
// nothing here touches the engine, so a script is read completely before any of it runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/text.h"
#include "engine/ads/secondary_network.h"
#include "engine/core/value.h"

namespace eyrie::app::scenario {

// What a line expected and what it found instead.
struct Problem {
    std::string expected;
    std::string found;
};

// One word of a line. A word may hold quoted parts (Type@"Canvas/Play Button".text); a parenthesised
// vector "(1, 2, 3)" is one word.
struct Word {
    std::string raw;      // as written
    std::string text;     // quotes removed, escapes applied
    bool quoted = false;  // the whole word is one quoted text
};

// Splits a line into words; `#` outside quotes starts a comment.
std::variant<std::vector<Word>, Problem> splitLine(std::string_view line);

// Whether `c` may stand in a name (`let` names, `$name`, members): a letter, a digit or `_`.
bool isNameChar(char c);

// One step of an expression after the component: a field, an engine part, a component on a referenced
// object, a part of a vector, or `count`; then the list indices written right after it (levels[0]).
struct Member {
    std::string name;
    std::vector<std::size_t> indices;
    // Per index: the kept value's name when the index is written `[$NAME]` (then bound when the line
    // runs), or empty for a written number. As long as `indices`.
    std::vector<std::string> keptIndices;
    std::string text() const;  // "levels[0]", "levels[$i]"
};

// What an expression reads or writes.
struct Expression {
    // System walks its members through an engine system's state (`audio`, `ads`), as reflected.
    enum class Root { Store, Time, Scene, Component, System };
    std::string text;  // as written, for messages
    Root root = Root::Component;
    std::string name;                 // store key, time/scene member, component type or system
    std::optional<std::string> path;  // Type@Object/Path
    std::vector<Member> members;      // what follows the component, walked through reflection
};

std::variant<Expression, Problem> parseExpression(std::string_view text);

// One value of a formula: a literal, an expression, a value kept by `let` ($NAME), a count of
// components or objects, or the point on the screen where an object is.
struct Term {
    enum class Kind { Literal, Read, Kept, Count, ScreenPoint };
    Kind kind = Kind::Literal;
    Value literal;
    Expression expression;  // Read
    std::string name;       // Kept: the name; Count: the type or object name; ScreenPoint: the path
    bool all = false;       // Count: inactive ones too
    bool quoted = false;    // Count: a quoted name always names objects
    int part = -1;          // Kept and ScreenPoint: 0, 1, 2 for .x, .y, .z
    std::string text;       // as written
};

// Terms joined by + - * / (* and / bind first, then left to right): `$start + 2.5`.
struct Formula {
    std::vector<Term> terms;
    std::vector<char> ops;  // between the terms
    std::string text;       // as written
    // The single expression the formula is, if it is one (it can then be set, and a store key reads as
    // the kind it is compared with).
    const Expression* place() const {
        return terms.size() == 1 && terms.front().kind == Term::Kind::Read ? &terms.front().expression
                                                                           : nullptr;
    }
    bool literal() const { return terms.size() == 1 && terms.front().kind == Term::Kind::Literal; }
};

enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Contains, Lacks };
std::optional<Op> parseOp(std::string_view text);
std::string_view opText(Op op);

// A value written in a script: a whole number, a number, true/false, a quoted text, (x, y),
// (x, y, z) or (r, g, b, a).
std::optional<Value> parseLiteral(const Word& word);

struct Check {
    Formula left;
    Op op = Op::Equal;
    Formula right;
    std::string describe() const;  // "Player.speed >= 5"
};

// The longest `seconds` (S from 0 to this) and `frames` (N from 0 to this: as many seconds at the
// fixed frame time of 1/60 s).
inline constexpr double kMostSeconds = 1e6;
inline constexpr long long kMostFrames = 60'000'000;

struct Frames {
    long long count = 0;
};
struct Seconds {
    double seconds = 0;
};
struct LoadScene {
    std::string name;
};
struct StoreValue {
    std::string key;
    Value value;  // an integer or a text
};
struct Button {
    enum class Action { Press, Release, Tap };
    Action action = Action::Press;
    std::string name;
};
struct Axis {
    std::string name;
    float value = 0;
};
struct Key {
    std::string name;
};
struct Pointer {
    bool down = false;
};
struct Autopilot {
    bool on = false;
};
struct Call {
    Expression target;  // a component; its single member is the method
    // One value per argument, each a single word: a literal, $NAME or an expression.
    std::vector<Formula> arguments;
};
struct Set {
    Expression expression;
    Formula value;
};
struct Expect {
    Check check;
};
struct ExpectLog {
    enum class Mode { Contains, Lacks, Count, Order };
    Mode mode = Mode::Contains;
    std::string text;
    Op op = Op::Equal;
    long long count = 0;
    std::vector<std::string> order;  // Order: the texts, in the order their lines must come
};
struct Print {
    Formula formula;
};
// Keeps a value under a name for $NAME.
struct Let {
    std::string name;
    Formula formula;
};
// Ends the run and starts a fresh one on the same progress, at the build's start scene or SCENE.
struct Restart {
    std::optional<std::string> scene;
};
// From now on, sound checks look only at sounds played after this line.
struct Mark {};
// Which sounds a sound check counts: a clip, and optionally its source and how it was played.
struct SoundFilter {
    std::string clip;
    std::optional<std::string> source;  // the path of the source's object
    std::optional<bool> oneShot;        // oneshot or clip
    std::optional<float> scale;         // the one-shot volume scale
    std::string describe() const;       // "\"Cry\" on \"Eagle\" as a one-shot"
};
struct ExpectSound {
    enum class Mode { Played, Count };
    Mode mode = Mode::Played;
    SoundFilter filter;
    Op op = Op::Equal;
    long long count = 0;
};
// The viewer clicks an ad: the banner on screen, the full-screen ad, or a native ad's registered part.
struct AdsClick {
    enum class Target { Banner, FullScreen, NativePart };
    Target target = Target::Banner;
    std::string path;  // NativePart: the registered object's path
};
struct Screenshot {
    std::string file;
};
// The size of the screen the game is laid out and drawn for, as a window of that size would have it.
struct ScreenSize {
    int width = 0;
    int height = 0;
};
struct Click {
    std::string path;  // the button's object, from its root
};
struct GuiPress {
    std::string caption;
};
// The simulated ad networks: deliver what waits, decide how loads end, act as the viewer, or set the
// adapters' start-up status.
// `ads secondary ...`: what the secondary network does of its own accord.
struct SecondaryAds {
    enum class What { Fill, Fail, Start, Cache, Show, Click };
    What what = What::Fill;
    bool video = false;               // cache, show: a rewarded video rather than an interstitial
    bool ok = true;                   // start: what the start-up reports
    AdError error = AdError::NoFill;  // fail: why loads fail; click: why it was not recorded
    SecondaryClick click = SecondaryClick::Recorded;
    // fill, fail and start set the network up and may come before the start scene runs.
    bool setsUp() const { return what == What::Fill || what == What::Fail || what == What::Start; }
};
struct Ads {
    enum class Action { Deliver, Fill, Fail, Close, Reward, Adapters, Secondary };
    Action action = Action::Deliver;
    std::string text;  // fail: the message; reward: the type
    double amount = 0;
    std::vector<std::pair<std::string, bool>> adapters;  // name, ready
    SecondaryAds secondary;
    // fill, fail and adapters set the networks up and may come before the start scene runs.
    bool setsUp() const {
        return action == Action::Fill || action == Action::Fail || action == Action::Adapters ||
               (action == Action::Secondary && secondary.setsUp());
    }
};

// Any check a line can make: `until` waits for one of them to hold.
using AnyCheck = std::variant<Expect, ExpectLog, ExpectSound>;
struct Until {
    AnyCheck check;
    double within = 0;
};

struct Command;
// `repeat N` ... `end`: the lines between run N times, with $i the pass (0 to N - 1). An inner repeat's
// $i hides the outer one's until it ends.
struct Repeat {
    long long count = 0;
    std::vector<Command> body;
};
// The largest count of a repeat.
inline constexpr long long kMostRepeats = 1'000'000;

using Action = std::variant<Frames, Seconds, Until, LoadScene, StoreValue, Button, Axis, Key, Pointer,
                            Autopilot, Call, Set, Expect, ExpectLog, Print, Screenshot, ScreenSize, Click,
                            GuiPress, Ads, AdsClick, Let, Restart, Mark, ExpectSound, Repeat>;

struct Command {
    int line = 0;
    std::string text;
    Action action;
};

struct ParseFailure {
    int line = 0;
    std::string text;
    Problem problem;
};

// Every command of the script in order, or the first line that cannot be read.
std::variant<std::vector<Command>, ParseFailure> parseScript(std::string_view script);

// A value as a message shows it: texts in quotes (control characters escaped, cut after `limit`
// bytes), numbers in their shortest form.
std::string describeValue(const Value& value, std::size_t limit = kShownLength);

}  // namespace eyrie::app::scenario
