// The command line: every flag with good and bad values, and the one-line messages for bad ones.
#include "app/options.h"
#include "app/play_benchmark.h"

#include <gtest/gtest.h>
#include "tests/support/case_names.h"

namespace eyrie::app {
namespace {

using test_names::PrintTo;

// Checks how a list of arguments becomes an Options value or a one-line error message. Two tables
// drive parseOptions: a good row pairs arguments with the options they should give, a bad row with
// the exact message. The parser returns one of two types, so each table's test first asserts which
// one it got and only then reads it. The tests after the tables cover the list of benchmark cases,
// the check of a scene name against the build, and the help text.
struct GoodCase {
    std::vector<std::string> args;
    Options expected;
};
// GoogleTest finds this through the namespace of GoodCase and uses it to print a row, so a failure
// shows the arguments that caused it.
void PrintTo(const GoodCase& c, std::ostream* out) {
    *out << test_names::caseText(c.args);
}

// Starts from the default options and applies one edit, so a row states only what its flags
// change. The parameter is a plain function pointer, so the lambdas in the table cannot capture
// anything.
Options with(void (*edit)(Options&)) {
    Options o;
    edit(o);
    return o;
}

class GoodOptions : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodOptions, Parse) {
    const auto result = parseOptions(GetParam().args);
    // A refused row stops here with the parser's own message as the explanation. The message is
    // read only when the assertion fails, since reading the type that is not held would throw.
    ASSERT_TRUE(std::holds_alternative<Options>(result)) << std::get<std::string>(result);
    const Options& got = std::get<Options>(result);
    const Options& want = GetParam().expected;
    EXPECT_EQ(got.help, want.help);
    EXPECT_EQ(got.headless, want.headless);
    EXPECT_EQ(got.frames, want.frames);
    EXPECT_EQ(got.seed, want.seed);
    EXPECT_EQ(got.store, want.store);
    EXPECT_EQ(got.scene, want.scene);
    EXPECT_EQ(got.scenario, want.scenario);
    // Compared besides the count itself, because a count equal to the default would not show
    // whether the flag was given.
    EXPECT_EQ(got.framesGiven, want.framesGiven);
    EXPECT_EQ(got.fullscreen, want.fullscreen);
    EXPECT_EQ(got.verbose, want.verbose);
    EXPECT_EQ(got.screenshot, want.screenshot);
    EXPECT_EQ(got.benchFrames, want.benchFrames);
    EXPECT_EQ(got.benchScenes, want.benchScenes);
    EXPECT_EQ(got.ads, want.ads);
    EXPECT_EQ(got.autopilot, want.autopilot);
    EXPECT_EQ(got.screenPilot, want.screenPilot);
}

// Rows use both spellings, the value as the next argument or after an equals sign. The numbers
// include both ends of their ranges: 1 and 2147483647 for frames, 0 and 18446744073709551615 for
// the seed, the largest 64-bit value. A store path may contain a space, and after an equals sign
// it may begin with a dash.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodOptions,
    testing::Values(GoodCase{{}, Options{}}, GoodCase{{"--help"}, with([](Options& o) { o.help = true; })},
                    GoodCase{{"--headless"}, with([](Options& o) { o.headless = true; })},
                    GoodCase{{"--frames", "1"}, with([](Options& o) { o.frames = 1, o.framesGiven = true; })},
                    GoodCase{{"--frames=2147483647"},
                             with([](Options& o) { o.frames = 2147483647, o.framesGiven = true; })},
                    GoodCase{{"--fullscreen"}, with([](Options& o) { o.fullscreen = true; })},
                    GoodCase{{"--verbose"}, with([](Options& o) { o.verbose = true; })},
                    GoodCase{{"--full-detail"}, with([](Options& o) { o.fullDetail = true; })},
                    GoodCase{{"--autopilot"}, with([](Options& o) { o.autopilot = true; })},
                    GoodCase{{"--scenario", "a.scenario", "--autopilot"},
                             with([](Options& o) { o.scenario = "a.scenario", o.autopilot = true; })},
                    GoodCase{{"--pilot", "screen"}, with([](Options& o) { o.screenPilot = true; })},
                    GoodCase{{"--headless", "--pilot=screen"},
                             with([](Options& o) { o.headless = true, o.screenPilot = true; })},
                    GoodCase{{"--ads", "fail"}, with([](Options& o) { o.ads = "fail"; })},
                    GoodCase{{"--ads=offline"}, with([](Options& o) { o.ads = "offline"; })},
                    GoodCase{{"--screenshot", "/tmp/a b.png"},
                             with([](Options& o) { o.screenshot = "/tmp/a b.png"; })},
                    GoodCase{{"--bench-frames=300"}, with([](Options& o) { o.benchFrames = 300; })},
                    GoodCase{{"--bench-scenes", "MainMenu:shop,GamePlay:flight", "--bench-frames", "9"},
                             with([](Options& o) {
                                 // Both flags appear in this row because a list of scenes without
                                 // a frame count is refused, as the bad table shows.
                                 o.benchScenes = "MainMenu:shop,GamePlay:flight", o.benchFrames = 9;
                             })},
                    GoodCase{{"--seed", "0"}, with([](Options& o) { o.seed = 0; })},
                    GoodCase{{"--seed=18446744073709551615"}, with([](Options& o) { o.seed = UINT64_MAX; })},
                    GoodCase{{"--store", "/tmp/p.db"}, with([](Options& o) { o.store = "/tmp/p.db"; })},
                    GoodCase{{"--store=-odd name.db"}, with([](Options& o) { o.store = "-odd name.db"; })},
                    GoodCase{{"--scene", "Menu"}, with([](Options& o) { o.scene = "Menu"; })},
                    GoodCase{{"--scenario=a.scenario"}, with([](Options& o) { o.scenario = "a.scenario"; })},
                    // Every flag at once, and a repeated flag: the last one counts.
                    GoodCase{{"--headless", "--frames", "5", "--seed", "9", "--frames=7", "--scene", "S"},
                             with([](Options& o) {
                                 o.headless = true;
                                 // The first --frames gave 5 and the later --frames=7 replaced it,
                                 // although the two are spelled differently and another flag
                                 // stands between them.
                                 o.frames = 7;
                                 o.framesGiven = true;
                                 o.seed = 9;
                                 o.scene = "S";
                             })}));

// The message is the complete text that parseOptions returns. It has no final line break; the one
// seen in the command's output is added after parsing.
struct BadCase {
    std::vector<std::string> args;
    std::string message;
};
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << test_names::caseText(c.args);
}

class BadOptions : public testing::TestWithParam<BadCase> {};

TEST_P(BadOptions, NameTheFlagAndWhatItAccepts) {
    const auto result = parseOptions(GetParam().args);
    // Arguments that were accepted by mistake stop the test here, before the message is read from
    // a result that has none.
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    const std::string& message = std::get<std::string>(result);
    EXPECT_EQ(message, GetParam().message);
    // Holds for the table too: a row whose own expected text contained a line break would pass the
    // comparison above and fail here.
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
}

// The shared start of the messages about --frames. A row adds the refused value in quotes, or the
// bare word nothing when there was no value.
const std::string kFrames = "eyrie: --frames expects a whole number from 1 to 2147483647, got ";
// The upper limit is the largest unsigned 64-bit number. The table tries the number one above it,
// which must be refused and not wrap round to 0.
const std::string kSeed = "eyrie: --seed expects a whole number from 0 to 18446744073709551615, got ";

// A missing value is reported as nothing and an empty one as a pair of quotes. In "--frames
// --headless" the second word is taken as a flag, so the value is missing, while in "--seed -1"
// the single dash still makes a value, which is then out of range. Whole numbers must be plain
// digits: a fraction, a leading space and hexadecimal are refused. Other rows combine flags that
// are valid alone but not together. An unknown flag is named without its value.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptions,
    testing::Values(
        BadCase{{"--frames", "abc"}, kFrames + "\"abc\""}, BadCase{{"--frames"}, kFrames + "nothing"},
        BadCase{{"--frames", "--headless"}, kFrames + "nothing"}, BadCase{{"--frames=0"}, kFrames + "\"0\""},
        BadCase{{"--frames=-3"}, kFrames + "\"-3\""},
        BadCase{{"--frames=2147483648"}, kFrames + "\"2147483648\""},
        BadCase{{"--frames=1.5"}, kFrames + "\"1.5\""}, BadCase{{"--frames= 4"}, kFrames + "\" 4\""},
        BadCase{{"--frames="}, kFrames + "\"\""}, BadCase{{"--seed", "-1"}, kSeed + "\"-1\""},
        BadCase{{"--seed=18446744073709551616"}, kSeed + "\"18446744073709551616\""},
        BadCase{{"--seed=0x10"}, kSeed + "\"0x10\""}, BadCase{{"--seed"}, kSeed + "nothing"},
        BadCase{{"--store"}, "eyrie: --store expects a file path, got nothing"},
        BadCase{{"--store="}, "eyrie: --store expects a file path, got \"\""},
        BadCase{{"--scene"}, "eyrie: --scene expects a scene name of the build, got nothing"},
        BadCase{{"--scenario"}, "eyrie: --scenario expects a scenario file, got nothing"},
        BadCase{{"--headless=yes"}, "eyrie: --headless takes no value, got \"yes\""},
        BadCase{{"--headless", "--screenshot", "a.png"},
                "eyrie: --screenshot draws in a window and cannot be used with --headless"},
        BadCase{{"--scenario", "a.scenario", "--bench-frames", "9"},
                "eyrie: --bench-frames draws in a window and cannot be used with --scenario"},
        BadCase{{"--fullscreen=1"}, "eyrie: --fullscreen takes no value, got \"1\""},
        BadCase{{"--autopilot=on"}, "eyrie: --autopilot takes no value, got \"on\""},
        BadCase{{"--screenshot"}, "eyrie: --screenshot expects a PNG file path, got nothing"},
        BadCase{{"--pilot", "auto"}, "eyrie: --pilot expects screen, got \"auto\""},
        BadCase{{"--pilot"}, "eyrie: --pilot expects screen, got nothing"},
        BadCase{{"--pilot=Screen"}, "eyrie: --pilot expects screen, got \"Screen\""},
        BadCase{{"--autopilot", "--pilot", "screen"},
                "eyrie: --pilot screen and --autopilot are two pilots; choose one"},
        BadCase{{"--bench-frames", "0"},
                "eyrie: --bench-frames expects a whole number from 1 to 1000000, got \"0\""},
        BadCase{{"--bench-frames=1000001"},
                "eyrie: --bench-frames expects a whole number from 1 to 1000000, got \"1000001\""},
        BadCase{{"--bench-scenes", "Showcase"}, "eyrie: --bench-scenes needs --bench-frames N"},
        BadCase{{"--bench-scenes=Showcase", "--bench-frames=5", "--scene", "MainMenu"},
                "eyrie: --bench-scenes names the scenes itself and cannot be used with --scene"},
        BadCase{{"--help=1"}, "eyrie: --help takes no value, got \"1\""},
        BadCase{{"--ads", "live"}, "eyrie: --ads expects test, fail or offline, got \"live\""},
        BadCase{{"--ads"}, "eyrie: --ads expects test, fail or offline, got nothing"},
        BadCase{{"--bogus"}, "eyrie: unknown flag \"--bogus\" (eyrie --help lists every flag)"},
        BadCase{{"--bogus=3"}, "eyrie: unknown flag \"--bogus\" (eyrie --help lists every flag)"},
        BadCase{{"--headless", "600"},
                "eyrie: unexpected argument \"600\"; flags start with -- (eyrie --help lists them)"},
        BadCase{{"-h"}, "eyrie: unexpected argument \"-h\"; flags start with -- (eyrie --help lists them)"}));

// A label gives back the item as it was written, with the view after a colon when there is one.
// Comparing labels therefore checks the scene, the view and the order in one step.
TEST(PlayCases, ParseScenesWithTheirViewsAndNameTheBadOne) {
    auto parsed = parsePlayCases("Showcase,GamePlay:flight,MainMenu:shop");
    ASSERT_TRUE(std::holds_alternative<std::vector<PlayCase>>(parsed));
    std::vector<std::string> labels;
    for (const PlayCase& c : std::get<std::vector<PlayCase>>(parsed))
        labels.push_back(c.label());
    EXPECT_EQ(labels, (std::vector<std::string>{"Showcase", "GamePlay:flight", "MainMenu:shop"}));
    struct Bad {
        const char* list;
        const char* says;
    };
    // An empty item between two commas and an empty list are both cases without a name. An unknown
    // view and a known view on the wrong scene are told apart: "walk" gets the accepted forms,
    // "shop" the scene it belongs to.
    for (const Bad& bad : {Bad{"Showcase,,MainMenu", "no name"}, Bad{"", "no name"},
                           Bad{"GamePlay:walk", "NAME:flight"}, Bad{"GamePlay:shop", "only the MainMenu"}}) {
        const auto result = parsePlayCases(bad.list);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << bad.list;
        // Only a telling part of each message is looked for, so the rest of the wording can change
        // freely.
        EXPECT_NE(std::get<std::string>(result).find(bad.says), std::string::npos)
            << std::get<std::string>(result);
    }
}

TEST(SceneOption, MustNameASceneOfTheBuild) {
    Options options;
    // No result means no complaint. Without a scene asked for there is nothing to compare,
    // whatever the build contains.
    EXPECT_FALSE(checkSceneOption(options, {"Empty"}));
    options.scene = "Menu";
    EXPECT_FALSE(checkSceneOption(options, {"Empty", "Menu"}));
    // Names are compared with their case, so "menu" does not match "Menu". The message lists the
    // build's scenes in the order they were passed in.
    options.scene = "menu";
    EXPECT_EQ(checkSceneOption(options, {"Empty", "Menu"}),
              "eyrie: --scene expects a scene of the build (Empty, Menu), got \"menu\"");
}

TEST(Help, ListsEveryFlagOnItsOwnLine) {
    const std::string help = helpText();
    for (const char* flag :
         {"--help", "--headless", "--frames N", "--seed N", "--store PATH", "--scene NAME", "--scenario FILE",
          "--fullscreen", "--screenshot FILE", "--bench-frames N", "--bench-scenes LIST", "--autopilot",
          "--pilot KIND", "--verbose", "--full-detail"}) {
        // The line break and two blanks before the flag make sure that it starts a line, so a
        // mention inside another flag's description does not count. The blank after it rules out a
        // longer flag with the same beginning.
        EXPECT_NE(help.find("\n  " + std::string(flag) + " "), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace eyrie::app
