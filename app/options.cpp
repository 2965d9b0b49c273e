/*
 * Turns the command line into an Options value or one line of error text. A single table of flags
 * drives both parsing and the help, so a flag added there is recognised, validated and listed
 * together. parseOptions looks up each argument, lets the flag's own function check and store the
 * value, and tests combinations of flags once all are read. The scene name is checked by a
 * separate call, because that needs the build's scene list.
 */
#include "app/options.h"
#include "app/text.h"
#include "engine/ads/ad_platform.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

namespace eyrie::app {

namespace {

// One flag: its name, the value's placeholder in the help and what the value must be (both empty for
// flags without a value), its help line, and how it stores a value (false when it is not acceptable).
struct Flag {
    std::string_view name;
    std::string_view placeholder;
    // Doubles as the switch for taking a value: parseOptions reads one only when this is not
    // empty, and badValue puts the text after "expects".
    std::string_view accepts;
    std::string_view help;
    // The result counts only for flags that take a value; for the others parseOptions ignores it.
    std::function<bool(Options&, std::string_view)> apply;
};

// Accepts the text only if the number uses up all of it: "12x" stops at the x and gives nullopt.
// from_chars skips no spaces and takes no leading plus, and it takes a minus only for signed
// types.
template <class Number>
std::optional<Number> parseWhole(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

bool applyFrames(Options& o, std::string_view v) {
    // Parsed wide so that a huge count reads as out of range rather than as not a number.
    const auto n = parseWhole<long long>(v);
    if (!n || *n < 1 || *n > std::numeric_limits<int>::max()) {
        return false;
    }
    o.frames = static_cast<int>(*n);
    // Lets a typed count be told from a default of the same value.
    o.framesGiven = true;
    return true;
}

// Zero is refused here, which lets parseOptions read benchFrames == 0 as "flag not given".
bool applyBenchFrames(Options& o, std::string_view v) {
    const auto n = parseWhole<long long>(v);
    if (!n || *n < 1 || *n > 1000000) {
        return false;
    }
    o.benchFrames = static_cast<int>(*n);
    return true;
}

// Parsing as unsigned 64-bit sets the range by itself: -1 and 18446744073709551616 both fail in
// parseWhole.
bool applySeed(Options& o, std::string_view v) {
    const auto n = parseWhole<std::uint64_t>(v);
    if (!n) {
        return false;
    }
    o.seed = *n;
    return true;
}

// An empty value, as in "--store=", is refused, so a target that is set always holds some text.
bool applyText(std::optional<std::string>& target, std::string_view v) {
    if (v.empty()) {
        return false;
    }
    target = std::string(v);
    return true;
}

const std::vector<Flag>& flags() {
    // Built once, on the first call, and never changed, so the pointers findFlag returns stay
    // valid. The help lists flags in this order.
    static const std::vector<Flag> table = {
        {"--help", "", "", "list every flag and exit",
         [](Options& o, std::string_view) { return o.help = true; }},
        {"--headless", "", "", "run without a window (fixed frame time of 1/60 s)",
         [](Options& o, std::string_view) { return o.headless = true; }},
        {"--frames", "N", "a whole number from 1 to 2147483647",
         "stop after N frames (headless: default 600; a window runs until closed)", applyFrames},
        {"--seed", "N", "a whole number from 0 to 18446744073709551615",
         "seed the game's random generator (default 1)", applySeed},
        {"--store", "PATH", "a file path", "keep progress in PATH instead of the default file",
         [](Options& o, std::string_view v) { return applyText(o.store, v); }},
        {"--scene", "NAME", "a scene name of the build",
         "start in scene NAME instead of the build's start scene",
         [](Options& o, std::string_view v) { return applyText(o.scene, v); }},
        {"--scenario", "FILE", "a scenario file",
         "run the scenario FILE headless; exit 0 if every expectation held, 1 if not",
         [](Options& o, std::string_view v) { return applyText(o.scenario, v); }},
        {"--content", "DIR", "a content folder", "read the game's scenes and templates from DIR",
         [](Options& o, std::string_view v) { return applyText(o.content, v); }},
        {"--ads", "MODE", "test, fail or offline",
         "simulated ad networks: test (ads load after 0.5-1.5 s), fail (every load fails), offline",
         [](Options& o, std::string_view v) {
             // The mode is parsed only to validate it; the options keep the text.
             if (!parseAdsMode(v))
                 return false;
             o.ads = std::string(v);
             return true;
         }},
        {"--autopilot", "", "",
         "fly the eagle unattended in flying and fishing levels and the free-flight challenge (it steers, "
         "sprints or boosts, and presses no UI buttons)",
         [](Options& o, std::string_view) { return o.autopilot = true; }},
        {"--pilot", "KIND", "screen",
         "fly unattended as a player would: screen is a pilot that sees only what is drawn, reacts "
         "0.25 s late and presses keys only",
         [](Options& o, std::string_view v) { return v == "screen" && (o.screenPilot = true); }},
        {"--check-content", "", "",
         "load every scene and template, report every problem; exit 0 only when there are none",
         [](Options& o, std::string_view) { return o.checkContent = true; }},
        {"--fullscreen", "", "", "open the window fullscreen (F11 or Alt+Enter toggles it)",
         [](Options& o, std::string_view) { return o.fullscreen = true; }},
        {"--full-detail", "", "",
         "draw everything at full detail: no coarser far ground, trees or sea, no culling beyond the fog",
         [](Options& o, std::string_view) { return o.fullDetail = true; }},
        {"--verbose", "", "",
         "print every log line (play shows warnings and errors only; the log file has all)",
         [](Options& o, std::string_view) { return o.verbose = true; }},
        {"--screenshot", "FILE", "a PNG file path",
         "draw the frames in a window, then write the last one to FILE as PNG and exit",
         [](Options& o, std::string_view v) { return applyText(o.screenshot, v); }},
        {"--bench-frames", "N", "a whole number from 1 to 1000000",
         "draw N frames of the scene uncapped, print frame-time median and 95th percentile, exit",
         applyBenchFrames},
        {"--bench-scenes", "LIST", "scenes separated by commas, each NAME, NAME:flight or MainMenu:shop",
         "with --bench-frames: time each of these in turn (NAME:flight with the autopilot flying, "
         "MainMenu:shop the eagle shop); scenes not in the build are skipped",
         [](Options& o, std::string_view v) { return applyText(o.benchScenes, v); }},
    };
    return table;
}

// Names must match in full, dashes included: "--frame" does not find "--frames".
const Flag* findFlag(std::string_view name) {
    for (const Flag& flag : flags()) {
        if (flag.name == name) {
            return &flag;
        }
    }
    return nullptr;
}

std::string badValue(const Flag& flag, std::optional<std::string_view> value) {
    return "eyrie: " + std::string(flag.name) + " expects " + std::string(flag.accepts) + ", got " +
           (value ? quote(*value) : std::string("nothing"));
}

}  // namespace

// The first bad argument ends parsing with its message. A repeated flag overwrites the earlier
// value, so "--seed 1 --seed 2" leaves 2.
ParseResult parseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            return "eyrie: unexpected argument " + quote(arg) +
                   "; flags start with -- (eyrie --help lists them)";
        }
        // Only the first equals sign splits, so "--store=a=b" keeps "a=b" as the value. Without
        // one, substr up to npos yields the whole argument.
        const auto equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Flag* flag = findFlag(name);
        if (!flag) {
            return "eyrie: unknown flag " + quote(name) + " (eyrie --help lists every flag)";
        }
        // Unset means no value was given, which differs from the empty value of "--store=":
        // badValue reports the first as "nothing" and quotes the second.
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (!flag->accepts.empty() && i + 1 < args.size() &&
                   !std::string_view(args[i + 1]).starts_with("--")) {
            // Advancing i consumes the value so the loop does not read it as a flag. A next
            // argument starting with "--" is left alone: "--frames --headless" reports a missing
            // value, and a path that starts that way needs the "=" form.
            value = args[++i];
        }
        // Only the "=" form can bring a value here. In "--headless 1" the 1 is left for the next
        // turn, which rejects it as an unexpected argument.
        if (flag->accepts.empty()) {
            if (value) {
                return "eyrie: " + std::string(flag->name) + " takes no value, got " + quote(*value);
            }
            flag->apply(options, {});
            continue;
        }
        // The test for a missing value must come first, since apply is handed the dereferenced
        // value.
        if (!value || !flag->apply(options, *value)) {
            return badValue(*flag, value);
        }
    }
    // Drawing needs the window, which headless and scenario runs do not open.
    const bool draws = options.screenshot || options.benchFrames > 0 || options.fullscreen;
    // These checks follow the loop so that the order of flags on the command line does not matter.
    if (draws && (options.headless || options.scenario)) {
        // When several drawing flags are given, the message names just the first in this order.
        const char* drawing = options.screenshot        ? "--screenshot"
                              : options.benchFrames > 0 ? "--bench-frames"
                                                        : "--fullscreen";
        return std::string("eyrie: ") + drawing + " draws in a window and cannot be used with " +
               (options.headless ? "--headless" : "--scenario");
    }
    if (options.autopilot && options.screenPilot) {
        return std::string("eyrie: --pilot screen and --autopilot are two pilots; choose one");
    }
    if (options.benchScenes && options.benchFrames == 0) {
        return std::string("eyrie: --bench-scenes needs --bench-frames N");
    }
    if (options.benchScenes && options.scene) {
        return std::string("eyrie: --bench-scenes names the scenes itself and cannot be used with --scene");
    }
    return options;
}

// Returns the error text, or nullopt when the scene is in the build or no --scene was given.
std::optional<std::string> checkSceneOption(const Options& options,
                                            const std::vector<std::string>& buildList) {
    if (!options.scene || std::find(buildList.begin(), buildList.end(), *options.scene) != buildList.end()) {
        return std::nullopt;
    }
    return "eyrie: --scene expects a scene of the build (" + join(buildList) + "), got " +
           quote(*options.scene);
}

std::string helpText() {
    std::string text = "usage: eyrie [flags]\n";
    for (const Flag& flag : flags()) {
        std::string left = "  " + std::string(flag.name);
        if (!flag.placeholder.empty())
            left += " " + std::string(flag.placeholder);
        // Pads the left column to 20 characters but keeps at least one space before the help text:
        // "  --frames N" grows from 12 to 20, while "  --bench-scenes LIST" has 21 and becomes 22.
        left.resize(std::max<std::size_t>(left.size() + 1, 20), ' ');
        text += left + std::string(flag.help) + "\n";
    }
    return text;
}

}  // namespace eyrie::app
