// The clip library file: the real content/animations.json, and malformed clips reported precisely.
#include <gtest/gtest.h>

#include "tests/engine/animation/animation_fixture.h"

namespace eyrie::animtest {
namespace {

using ClipLibrary = AnimationTest;

// The loader judges the form of the file and checkAnimationLibrary then looks up the names in it.
// Both append to one vector, so the single comparison with an empty list covers both passes and
// prints the offending texts when it fails.
TEST_F(ClipLibrary, RealLibraryLoadsAndPassesTheCheck) {
    std::vector<ContentProblem> problems;
    EXPECT_TRUE(loadAnimationLibrary(engine, contentFolder(), problems));
    checkAnimationLibrary(engine, problems);
    EXPECT_EQ(problemTexts(problems), std::vector<std::string>{});
    // A clip has to be reachable in two places: as a Clip asset of the engine and by name in the
    // animation system. A name found in just one of them fails here.
    for (const char* name : {"FadeInMusic", "FadeOutMusic", "FadeIn_Text", "PanelFalling", "MM_FadePanelIn",
                             "MM_Way01", "Armature|Fly_main", "Armature|Free_fly", "PopupText"}) {
        EXPECT_TRUE(engine.assets().has(AssetKind::Clip, name)) << name;
        EXPECT_TRUE(system.clip(name)) << name;
    }
    EXPECT_DOUBLE_EQ(system.clip("FadeIn_Text")->length, 3);  // the last key's time
    EXPECT_EQ(system.clip("Armature|Fly_main")->wrap, ClipWrap::Loop);
    EXPECT_DOUBLE_EQ(system.clip("PopupText")->length, 1.2);
}

// Each case holds one defect and expects one problem, compared as a whole text, so the place, the
// path into the document and the wording are all fixed by this test.
TEST_F(ClipLibrary, MalformedClipsGivePreciseProblems) {
    struct Case {
        const char* clip;  // one entry of "clips", on line 2
        const char* problem;
    };
    // The reported place depends on the defect. An unknown key is reported at the key: "loop"
    // starts at column 28 of its clip. A bad value is reported at the value: -2 stands at column
    // 25. A missing key has no place of its own, so the opening brace of its object is given,
    // column 1 for a clip and 26 for a curve. A curve's first key sets its width: after [0, 0] one
    // number is expected, so [1, 2, 3] with two is refused.
    const Case cases[] = {
        {R"({"name": "A", "length": 1, "loop": true})",
         R"(t.json:2:28: clips[0].loop: unknown key "loop" (a clip has name, length, wrap, curves, events))"},
        {R"({"length": 1})", R"(t.json:2:1: clips[0]: expected a "name" (a clip name (a non-empty text)))"},
        {R"({"name": "A", "length": -2})",
         R"(t.json:2:25: clips[0].length: expected a length in seconds above 0, found -2)"},
        {R"({"name": "A"})",
         R"(t.json:2:1: clips[0]: expected a "length" (no key of the clip is after time 0))"},
        {R"({"name": "A", "length": 1, "wrap": "pingpong"})",
         R"(t.json:2:36: clips[0].wrap: expected "once", "loop" or "clamp", found "pingpong")"},
        {R"({"name": "A", "curves": [{"component": "Dial", "field": "level", "keys": [[0, 0], [1, 2, 3]]}]})",
         R"(t.json:2:83: clips[0].curves[0].keys[1]: expected 1 number after the time, as the curve's first key, found 2)"},
        {R"({"name": "A", "curves": [{"component": "Dial", "field": "level", "keys": [[1, 0], [0.5, 2]]}]})",
         R"(t.json:2:83: clips[0].curves[0].keys[1]: expected a time of at least 1 (keys are in time order), found 0.5)"},
        {R"({"name": "A", "curves": [{"component": "Dial", "field": "level", "keys": [[0, "x"]]}]})",
         R"(t.json:2:75: clips[0].curves[0].keys[0]: expected a key [time, value] with 1 to 4 numbers as the value, found an array)"},
        {R"({"name": "A", "curves": [{"component": "Dial", "field": "level", "keys": []}]})",
         R"(t.json:2:74: clips[0].curves[0].keys: expected "keys": a non-empty list of [time, value...], found an array)"},
        {R"({"name": "A", "curves": [{"component": "Dial", "keys": [[0, 1], [1, 0]]}]})",
         R"(t.json:2:26: clips[0].curves[0]: expected a "field" (a field name))"},
        {R"({"name": "A", "curves": [{"component": "Transform", "field": "rotation", "keys": [[1, 0, 0, 0]]}]})",
         R"(t.json:2:62: clips[0].curves[0].field: expected a Transform field (position, euler or scale), found "rotation")"},
        {R"({"name": "A", "curves": [{"component": "Transform", "field": "scale", "keys": [[1, 0]]}]})",
         R"(t.json:2:79: clips[0].curves[0].keys: expected keys of 3 numbers after the time (Transform.scale is a Vec3))"},
        {R"({"name": "A", "curves": [{"component": "Dial", "field": "level", "keys": [[1, 0]], "interpolation": "cubic"}]})",
         R"(t.json:2:101: clips[0].curves[0].interpolation: expected "linear", "smooth" or "step", found "cubic")"},
        {R"({"name": "A", "length": 1, "events": [{"time": 2, "method": "Ping"}]})",
         R"(t.json:2:48: clips[0].events[0].time: expected a time within the clip's length of 1, found 2)"},
        {R"({"name": "A", "length": 1, "events": [{"time": 0.5, "method": "Ping", "at": 1}]})",
         R"(t.json:2:71: clips[0].events[0].at: unknown key "at" (an event has time, method))"},
        {R"("A")", R"(t.json:2:1: clips[0]: expected a clip {"name": ..., "curves": [...]}, found "A")"},
    };
    for (const Case& c : cases) {
        std::vector<ContentProblem> problems;
        const std::string text =
            std::string("{\"clips\": [\n") + c.clip + ",\n{\"name\": \"Good\", \"length\": 1}]}";
        // False means that something was wrong, not that nothing was loaded. "Good" is loaded
        // again by each case into the same engine without a second problem, so a repeated name is
        // refused within one document but not across calls.
        EXPECT_FALSE(loadAnimationLibraryText(engine, "t.json", text, problems)) << c.clip;
        EXPECT_EQ(problemTexts(problems), std::vector<std::string>{c.problem}) << c.clip;
        EXPECT_TRUE(system.clip("Good")) << "a clip without problems is still added";
    }
}

TEST_F(ClipLibrary, DocumentProblems) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // Columns count from 1. In the duplicate case the second "A" stands at column 49 and the
    // first, quoted in the message, at 21. Text that ends early is reported one past its last
    // character: column 12 after 11 characters.
    const Case cases[] = {
        {"[]", "t.json:1:1: expected {\"clips\": [...]}, found an array"},
        {"{\"clips\": 3}", "t.json:1:11: clips: expected {\"clips\": [...]}, found 3"},
        {"{\"clips\": [], \"version\": 2}",
         "t.json:1:15: version: unknown key \"version\" (the clip library has clips)"},
        {"{\"clips\": [{\"name\": \"A\", \"length\": 1}, {\"name\": \"A\", \"length\": 2}]}",
         "t.json:1:49: clips[1].name: clip \"A\" is already defined at line 1, column 21"},
        {"{\"clips\": [", "t.json:1:12: unexpected end of file, expected a value or ']'"},
    };
    for (const Case& c : cases) {
        std::vector<ContentProblem> problems;
        EXPECT_FALSE(loadAnimationLibraryText(engine, "t.json", c.text, problems)) << c.text;
        EXPECT_EQ(problemTexts(problems), std::vector<std::string>{c.problem}) << c.text;
    }
    // A file that cannot be read has no line or column, so its problem carries the file name
    // alone, without the folder.
    std::vector<ContentProblem> problems;
    EXPECT_FALSE(loadAnimationLibrary(engine, "/nonexistent", problems));
    EXPECT_EQ(problemTexts(problems), std::vector<std::string>{"animations.json: cannot be read"});
}

// Loading succeeds with all these wrong names, because the names of components, their fields and
// event methods are left to the later check. Transform's fields are different: the loader itself
// refuses an unknown one.
TEST_F(ClipLibrary, CheckNamesUnknownComponentsFieldsAndMethods) {
    const char* text = R"({"clips": [{"name": "A", "curves": [
        {"component": "Nobody", "field": "x", "keys": [[1, 0]]},
        {"component": "Dial", "field": "lvl", "keys": [[1, 0]]},
        {"component": "Dial", "field": "offset", "keys": [[1, 0]]},
        {"component": "Dial", "field": "label", "keys": [[1, 0]]}
    ], "events": [{"time": 0.5, "method": "Vanish"}]}]})";
    std::vector<ContentProblem> problems;
    ASSERT_TRUE(loadAnimationLibraryText(engine, "t.json", text, problems));
    // The check is not given the text again, yet its problems name line and column, so the places
    // must be kept from loading.
    checkAnimationLibrary(engine, problems);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(
        problemTexts(problems),
        (std::vector<std::string>{
            "t.json:2:23: clips[0].curves[0].component: unknown component \"Nobody\"",
            // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the long messages are split over lines
            "t.json:3:40: clips[0].curves[1].field: Dial has no field \"lvl\" (it has level, steps, lit, "
            "offset, tint, label)",
            "t.json:4:40: clips[0].curves[2].field: Dial.offset is a Vec3, which keys of 1 number cannot "
            "animate",
            "t.json:5:40: clips[0].curves[3].field: Dial.label is a text, which keys of 1 number cannot "
            "animate",
            "t.json:6:43: clips[0].events[0].method: no component type has a method \"Vanish\" without "
            "argument",
        }));
}

}  // namespace
}  // namespace eyrie::animtest
