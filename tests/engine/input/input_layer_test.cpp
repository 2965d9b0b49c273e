/*
 * Checks how the input layer turns fed events into per-frame readings. Feeds from several sources
 * are collected first, and beginFrame() makes them readable, so the tests feed, begin a frame and
 * then read. A table of event sequences runs against buttons, keys and pointer buttons alike,
 * while the later tests cover combined sources, axes, names, the pointer position and reset.
 * Inverting the vertical axis and reset() are the exceptions to the frame rule: both show at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/input.h"
#include "tests/support/case_names.h"

namespace eyrie {
namespace {

using test_names::PrintTo;

// One control's state in one frame. The three flags are independent: down and up can both be true
// when the control changed more than once since the last frame.
struct Reading {
    bool held, down, up;
    bool operator==(const Reading&) const = default;
};

// GoogleTest prints a failed comparison through this operator, which it finds because it sits in
// the same namespace as Reading.
std::ostream& operator<<(std::ostream& out, const Reading& r) {
    return out << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}

// Buttons, keys and pointer buttons follow the same frame rules; each case runs against all three.
struct ControlKind {
    std::string name;
    // Wrapping feed and read in functions lets one table of sequences drive three different pairs
    // of calls. Each kind feeds from one fixed source, so no sequence mixes the holds of two
    // sources.
    std::function<void(InputLayer&, bool down)> feed;
    std::function<Reading(const InputLayer&)> read;
};

std::vector<ControlKind> controlKinds() {
    return {
        {"button", [](InputLayer& in, bool down) { in.feedButton("Sprint", down, InputSource::Keyboard); },
         [](const InputLayer& in) {
             return Reading{in.getButton("Sprint"), in.getButtonDown("Sprint"), in.getButtonUp("Sprint")};
         }},
        {"key", [](InputLayer& in, bool down) { in.feedKey("Space", down, InputSource::Keyboard); },
         [](const InputLayer& in) {
             return Reading{in.getKey("Space"), in.getKeyDown("Space"), in.getKeyUp("Space")};
         }},
        {"pointer", [](InputLayer& in, bool down) { in.feedPointerButton(0, down, InputSource::Touch); },
         [](const InputLayer& in) {
             return Reading{in.getPointer(0), in.getPointerDown(0), in.getPointerUp(0)};
         }},
    };
}

struct Frame {
    // "UD" while held means a release and then a new press before the frame begins; an empty
    // string is a frame without events.
    std::string fed;  // what is fed before this frame's beginFrame: 'D' press, 'U' release, in order
    Reading expected;
};

struct Sequence {
    std::string name;
    std::vector<Frame> frames;
};

constexpr Reading kIdle{false, false, false};
constexpr Reading kPressed{true, true, false};
constexpr Reading kHeld{true, false, false};
constexpr Reading kReleasedNow{false, false, true};
// A tap reads as held for its one frame even though the control is already up again, so code that
// polls only the held state still sees it.
constexpr Reading kTapped{true, true, true};

// Each entry starts from a released control, and its frames build on one another. In "DUD" the
// control goes down, up and down again, so the frame shows both edges; the next frame, with
// nothing fed, reads held because the last event was a press. After "DU" the next empty frame
// reads idle instead.
const std::vector<Sequence> kSequences = {
    {"press held over frames, then released",
     {{"D", kPressed}, {"", kHeld}, {"", kHeld}, {"U", kReleasedNow}, {"", kIdle}}},
    {"tap within one frame", {{"DU", kTapped}, {"", kIdle}}},
    {"release and press within one frame while held", {{"D", kPressed}, {"UD", kTapped}, {"", kHeld}}},
    {"press, release, press within one frame", {{"DUD", kTapped}, {"", kHeld}, {"U", kReleasedNow}}},
    {"two taps in consecutive frames", {{"DU", kTapped}, {"DU", kTapped}, {"", kIdle}}},
    {"repeated press (auto-repeat) goes down once", {{"D", kPressed}, {"D", kHeld}, {"DD", kHeld}}},
    {"release of a control not held reports nothing", {{"U", kIdle}, {"UU", kIdle}}},
    {"tap while held from earlier frames",
     {{"D", kPressed}, {"", kHeld}, {"UD", kTapped}, {"U", kReleasedNow}}},
};

class FrameSequenceTest : public testing::TestWithParam<ControlKind> {};

TEST_P(FrameSequenceTest, ReportsHeldDownAndUpPerFrame) {
    const ControlKind& control = GetParam();
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        // Each sequence gets its own layer, because a control left held by one, as in the
        // auto-repeat entry, would turn the first press of the next into a repeat.
        InputLayer input;
        for (std::size_t i = 0; i < sequence.frames.size(); ++i) {
            const Frame& frame = sequence.frames[i];
            for (char event : frame.fed) {
                // Any character other than 'D' counts as a release, so the table must keep to 'D'
                // and 'U'.
                control.feed(input, event == 'D');
            }
            input.beginFrame();
            EXPECT_EQ(control.read(input), frame.expected)
                << "frame " << i << " after \"" << frame.fed << "\"";
        }
    }
}

// Checks both sides of the frame boundary: a press is invisible before beginFrame(), and a release
// fed after it leaves the current frame's reading as it was.
TEST_P(FrameSequenceTest, FeedingChangesNothingUntilTheNextFrame) {
    const ControlKind& control = GetParam();
    InputLayer input;
    control.feed(input, true);
    EXPECT_EQ(control.read(input), kIdle);
    input.beginFrame();
    control.feed(input, false);
    EXPECT_EQ(control.read(input), kPressed);
}

// The kind's name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllDigitalControls, FrameSequenceTest, testing::ValuesIn(controlKinds()),
                         [](const auto& info) { return info.param.name; });

Reading sprint(const InputLayer& in) {
    return {in.getButton("Sprint"), in.getButtonDown("Sprint"), in.getButtonUp("Sprint")};
}

// The button's state is the union of its sources' holds. Down is reported when the first source
// takes hold and up when the last lets go, so the changes in between read as plain held.
TEST(InputLayerSources, ButtonIsHeldWhileAnySourceHoldsIt) {
    InputLayer input;
    input.feedButton("Sprint", true, InputSource::Keyboard);
    input.beginFrame();
    EXPECT_EQ(sprint(input), kPressed);

    input.feedButton("Sprint", true, InputSource::OnScreen);  // a second hold is not a new press
    input.beginFrame();
    EXPECT_EQ(sprint(input), kHeld);

    input.feedButton("Sprint", false, InputSource::Keyboard);  // the on-screen button still holds it
    input.beginFrame();
    EXPECT_EQ(sprint(input), kHeld);

    input.feedButton("Sprint", false, InputSource::Gamepad);  // a source that never held it
    input.beginFrame();
    EXPECT_EQ(sprint(input), kHeld);

    input.feedButton("Sprint", false, InputSource::OnScreen);
    input.beginFrame();
    EXPECT_EQ(sprint(input), kReleasedNow);
}

// The gamepad's hold covers the script's press and release, so the combined state never changes.
// The same two events from the holding source itself would give both edges, as in the "UD"
// sequences.
TEST(InputLayerSources, TapFromOneSourceWhileAnotherHoldsIsNoEdge) {
    InputLayer input;
    input.feedButton("Sprint", true, InputSource::Gamepad);
    input.beginFrame();
    input.feedButton("Sprint", true, InputSource::Script);
    input.feedButton("Sprint", false, InputSource::Script);
    input.beginFrame();
    EXPECT_EQ(sprint(input), kHeld);
}

TEST(InputLayerSources, ReleaseAllLetsGoOfOneSourceOnly) {
    InputLayer input;
    input.feedButton("Sprint", true, InputSource::Keyboard);
    input.feedButton("Sprint", true, InputSource::Touch);
    input.feedKey("Escape", true, InputSource::Keyboard);
    // Pointer button 1 is held by the keyboard alone and button 0 by the mouse alone, so releasing
    // the keyboard must end the first and leave the second.
    input.feedPointerButton(1, true, InputSource::Keyboard);
    input.feedPointerButton(0, true, InputSource::Mouse);
    input.feedAxis("Horizontal", -0.9f, InputSource::Keyboard);
    input.feedAxis("Horizontal", 0.4f, InputSource::Gamepad);
    input.beginFrame();
    // The keyboard's -0.9 outweighs the gamepad's 0.4 in magnitude. This has to hold first, or the
    // later 0.4 would not prove that the keyboard's share was dropped.
    ASSERT_FLOAT_EQ(input.getAxis("Horizontal"), -0.9f);

    // The release is fed like any other event, so Escape reports its up edge in the next frame.
    // Sprint stays held through Touch.
    input.releaseAll(InputSource::Keyboard);
    input.beginFrame();
    EXPECT_EQ(sprint(input), kHeld);
    EXPECT_TRUE(input.getKeyUp("Escape"));
    EXPECT_FALSE(input.getKey("Escape"));
    EXPECT_TRUE(input.getPointerUp(1));
    EXPECT_TRUE(input.getPointer(0));
    EXPECT_FALSE(input.getPointerUp(0));
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.4f);
}

// The layer keeps one value per source and reads the one furthest from zero with its sign; the
// values are not added up. Here -0.3 and 0.8 read 0.8, not 0.5.
TEST(InputLayerAxes, ReadsTheValueOfLargestMagnitudeAmongSources) {
    InputLayer input;
    input.feedAxis("Horizontal", -0.3f, InputSource::Keyboard);
    input.feedAxis("Horizontal", 0.8f, InputSource::Gamepad);
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.8f);

    input.feedAxis("Horizontal", 0.1f,
                   InputSource::Gamepad);  // the stick eases off: keyboard wins, sign kept
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -0.3f);

    input.beginFrame();  // values persist until a source feeds another
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -0.3f);

    // With the keyboard at zero, the gamepad's 0.1 from two frames earlier wins without being fed
    // again.
    input.feedAxis("Horizontal", 0.0f, InputSource::Keyboard);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -0.3f) << "fed values show only from the next frame";
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.1f);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.0f) << "axes are independent";
}

// Infinities clamp to the ends of the range, but NaN must become 0: comparisons with NaN are
// false, so a plain clamp could let it through to the game.
TEST(InputLayerAxes, FedValuesAreClampedToUnitRange) {
    struct Case {
        float fed, expected;
    };
    const Case cases[] = {{2.5f, 1.0f},
                          {-7.0f, -1.0f},
                          {0.25f, 0.25f},
                          {-1.0f, -1.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f},
                          {-std::numeric_limits<float>::infinity(), -1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        // A new layer for each case keeps an earlier value from standing in for one that was
        // ignored.
        InputLayer input;
        input.feedAxis("Vertical", c.fed);
        input.beginFrame();
        EXPECT_EQ(input.getAxis("Vertical"), c.expected) << "fed " << c.fed;
    }
}

TEST(InputLayerAxes, InvertVerticalNegatesVerticalOnly) {
    InputLayer input;
    input.feedAxis("Vertical", 0.6f, InputSource::Gamepad);
    input.feedAxis("Horizontal", 0.5f, InputSource::Gamepad);
    input.beginFrame();
    // No frame begins between the setting and the reads, so inversion applies when the axis is
    // read and leaves the stored value alone. Switching it off gives 0.6 again.
    input.setInvertVertical(true);
    EXPECT_TRUE(input.invertVertical());
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -0.6f);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.5f);
    input.setInvertVertical(false);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.6f);
}

TEST(InputLayerNames, UnknownNamesReadReleasedAndZero) {
    InputLayer input;
    input.feedButton("Sprint", true);
    input.feedAxis("Horizontal", 1.0f);
    // "Jump" is not a known key name, so this feed is dropped and the reads below stay false.
    input.feedKey("Jump", true);
    input.beginFrame();
    EXPECT_EQ(input.getAxis("Roll"), 0.0f);
    EXPECT_FALSE(input.getButton("sprint")) << "names are case-sensitive";
    EXPECT_FALSE(input.getButtonDown("Fire"));
    EXPECT_FALSE(input.getButtonUp("Fire"));
    EXPECT_FALSE(input.getKey("Jump"));
    EXPECT_FALSE(input.getKeyDown("Jump"));
    EXPECT_FALSE(input.getPointer(3));
    EXPECT_FALSE(input.getPointerDown(-1));
}

// A name must match as a whole and in case. Function keys run from F1 to F12 without a leading
// zero, so "F01", "F13" and "F1x" are refused, as is "Space " with its trailing blank.
TEST(InputLayerNames, KnowsExactlyTheNamedKeys) {
    for (std::string_view key : {"Escape", "Return", "Space", "Tab", "Backspace", "Up", "Down", "Left",
                                 "Right", "A", "M", "Z", "0", "9", "F1", "F9", "F10", "F12"}) {
        EXPECT_TRUE(InputLayer::isKnownKey(key)) << key;
    }
    for (std::string_view key :
         {"", "a", "escape", "AA", "F0", "F13", "F20", "F1x", "F01", "Enter", "-", "Space "}) {
        EXPECT_FALSE(InputLayer::isKnownKey(key)) << '"' << key << '"';
    }
}

TEST(InputLayerNames, EveryKeyIsItsOwnControl) {
    const auto names = InputLayer::keyNames();
    // Nine named keys, 26 letters, ten digits and twelve function keys make 57.
    EXPECT_EQ(names.size(), 9u + 26u + 10u + 12u);
    for (std::string_view pressed : names) {
        SCOPED_TRACE(pressed);
        ASSERT_TRUE(InputLayer::isKnownKey(pressed));
        // Each of the 57 keys is pressed alone in a new layer and all 57 are read back, so two
        // names that shared one state would show up as a second key held.
        InputLayer input;
        input.feedKey(pressed, true, InputSource::Keyboard);
        input.beginFrame();
        for (std::string_view other : names) {
            EXPECT_EQ(input.getKey(other), other == pressed) << other;
        }
    }
}

// Valid pointer buttons are 0 to 2. The feeds for 3 and -1 must neither register nor disturb
// buttons 0 and 1.
TEST(InputLayerPointer, ButtonsAreIndependentAndOutOfRangeIsIgnored) {
    InputLayer input;
    input.feedPointerButton(2, true);
    input.feedPointerButton(3, true);
    input.feedPointerButton(-1, true);
    input.beginFrame();
    EXPECT_FALSE(input.getPointer(0));
    EXPECT_FALSE(input.getPointer(1));
    EXPECT_TRUE(input.getPointerDown(2));
    EXPECT_FALSE(input.getPointer(3));
}

// Positions fed between two frames replace one another, so 10, 20 is never seen. Before the first
// frame the position reads 0.
TEST(InputLayerPointer, PositionIsTheLastFedAtTheFrameStart) {
    InputLayer input;
    input.feedPointerPosition(10, 20);
    input.feedPointerPosition(640.5f, 360.25f);
    EXPECT_EQ(input.pointerX(), 0.0f);
    input.beginFrame();
    EXPECT_EQ(input.pointerX(), 640.5f);
    EXPECT_EQ(input.pointerY(), 360.25f);
    input.releaseAll(InputSource::Mouse);
    input.beginFrame();
    EXPECT_EQ(input.pointerPosition().x, 640.5f) << "releasing buttons does not move the pointer";
}

// The feeds cover each kind of state, with a release still waiting when reset() is called.
// Inversion counts as a setting and must survive.
TEST(InputLayerReset, ReleasesAndZeroesEverythingButKeepsSettings) {
    InputLayer input;
    input.setInvertVertical(true);
    input.feedButton("Sprint", true);
    input.feedKey("Up", true);
    input.feedPointerButton(0, true);
    input.feedPointerPosition(5, 6);
    input.feedAxis("Vertical", 0.5f);
    input.beginFrame();
    input.feedButton("Sprint", false);  // a pending release must not leak into the new run
    input.reset();

    // The check runs twice: directly after reset(), which must clear the current readings without
    // a new frame, and again after beginFrame(), where a leftover event would surface as an up
    // edge. An inverted zero still passes, since -0.0 equals 0.0.
    auto expectCleared = [&] {
        EXPECT_EQ(sprint(input), kIdle);
        EXPECT_FALSE(input.getKey("Up") || input.getKeyUp("Up"));
        EXPECT_FALSE(input.getPointer(0) || input.getPointerUp(0));
        EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
        EXPECT_EQ(input.pointerX(), 0.0f);
    };
    expectCleared();
    input.beginFrame();
    expectCleared();
    EXPECT_TRUE(input.invertVertical());
}

}  // namespace
}  // namespace eyrie
