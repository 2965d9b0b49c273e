// SDL events into the input layer: a table of events and what the next frame reads, then the rules
// that need several steps (gamepads coming and going, fingers, letting go on focus loss).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/window/device_input.h"
#include "tests/engine/window/sdl_events.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

// Mouse events arrive in window units with y down, finger positions as fractions of the window,
// and the input layer reports drawable pixels with y up. With these sizes mouse (100, 60) doubles
// to (200, 120) and flips to y = 720 - 120 = 600; a finger at (0.25, 0.25) lands at (320, 540).
// Changing either size changes the expected positions below.
constexpr PixelSize kWindow{640, 360};
constexpr PixelSize kDrawable{1280, 720};  // a high-density screen: two pixels per window unit
// Keys and the d-pad ease the steering axes; a frame this long after the events reads them settled.
constexpr double kSettled = 1.0;

// The defaults describe untouched controls, so a table row names only what its events change and
// everything it leaves out is still checked as idle. The position is the exception: left empty, it
// is not compared.
struct Reading {
    float horizontal = 0, vertical = 0;
    bool sprint = false;
    std::vector<std::string> keys{};  // held; every other key must read released
    bool pointer[3] = {false, false, false};
    std::optional<Vec2> position{};
};

// All events of a row reach the layer before one single frame begins, so a down and an up in the
// same list form a tap within that frame.
struct MappingCase {
    const char* name;
    std::vector<SDL_Event> events;
    Reading expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const MappingCase& k, std::ostream* out) {
    *out << k.name;
}

// Keycode and scancode are separate because they do different jobs: the scancode (position)
// steers, the keycode (label) decides which key name reads as held.
SDL_Event key(SDL_Keycode k, SDL_Scancode s, bool down = true) {
    return keyEvent(k, s, down);
}

const SDL_Event kRightDown = key(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
const SDL_Event kLeftDown = key(SDLK_LEFT, SDL_SCANCODE_LEFT);
const SDL_Event kUpDown = key(SDLK_UP, SDL_SCANCODE_UP);
const SDL_Event kDownDown = key(SDLK_DOWN, SDL_SCANCODE_DOWN);
const SDL_Event kADown = key(SDLK_a, SDL_SCANCODE_A);
const SDL_Event kDDown = key(SDLK_d, SDL_SCANCODE_D);
const SDL_Event kWDown = key(SDLK_w, SDL_SCANCODE_W);
const SDL_Event kSDown = key(SDLK_s, SDL_SCANCODE_S);

// Stick rows use SDL's raw range, where up is negative. Pushed to (32767, -32768) the stick is
// about (1, 1), which is 1.414 long and is cut to length 1, giving 0.7071 on each axis. 6000 /
// 32767 is about 0.18, inside the dead zone, so it reads 0. In the mouse button row the last event
// sets the position: (320, 180) becomes (640, 360).
const MappingCase kMappings[] = {
    {"RightArrowSteersRight", {kRightDown}, {.horizontal = 1, .keys = {"Right"}}},
    {"LeftArrowSteersLeft", {kLeftDown}, {.horizontal = -1, .keys = {"Left"}}},
    {"UpArrowSteersUp", {kUpDown}, {.vertical = 1, .keys = {"Up"}}},
    {"DownArrowSteersDown", {kDownDown}, {.vertical = -1, .keys = {"Down"}}},
    {"WasdSteers", {kWDown, kDDown}, {.horizontal = 1, .vertical = 1, .keys = {"W", "D"}}},
    {"AAndSSteerLeftAndDown", {kADown, kSDown}, {.horizontal = -1, .vertical = -1, .keys = {"A", "S"}}},
    {"OppositeKeysCancel", {kLeftDown, kDDown, kUpDown, kSDown}, {.keys = {"Left", "D", "Up", "S"}}},
    {"ArrowAndLetterOfOneWayCountOnce", {kRightDown, kDDown}, {.horizontal = 1, .keys = {"Right", "D"}}},
    {"ReleasingOneOfTwoKeysKeepsSteering",
     {kRightDown, kDDown, key(SDLK_d, SDL_SCANCODE_D, false)},
     {.horizontal = 1, .keys = {"Right", "D"}}},  // D was tapped: it shows for this one frame
    // A French keyboard's Z sits where W is: the position steers, the label names the key.
    {"SteeringFollowsKeyPositions", {key(SDLK_z, SDL_SCANCODE_W)}, {.vertical = 1, .keys = {"Z"}}},
    {"SpaceHoldsSprint", {key(SDLK_SPACE, SDL_SCANCODE_SPACE)}, {.sprint = true, .keys = {"Space"}}},
    {"NamedKeysAreFed",
     {key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), key(SDLK_RETURN, SDL_SCANCODE_RETURN),
      key(SDLK_q, SDL_SCANCODE_Q), key(SDLK_7, SDL_SCANCODE_7), key(SDLK_F12, SDL_SCANCODE_F12),
      key(SDLK_TAB, SDL_SCANCODE_TAB), key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)},
     {.keys = {"Escape", "Return", "Q", "7", "F12", "Tab", "Backspace"}}},
    {"KeypadEnterIsReturn", {key(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER)}, {.keys = {"Return"}}},
    {"KeysTheLayerDoesNotKnowAreIgnored",
     {key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), key(SDLK_F13, SDL_SCANCODE_F13)},
     {}},
    {"KeyTappedBetweenFramesShowsForOneFrame", {kADown, key(SDLK_a, SDL_SCANCODE_A, false)}, {.keys = {"A"}}},
    {"MousePositionIsInPixelsFromTheBottomLeft", {mouseMotion(100, 60)}, {.position = Vec2{200, 600}}},
    {"MouseButtonsAreZeroOneTwo",
     {mouseButton(SDL_BUTTON_LEFT, true, 10, 10), mouseButton(SDL_BUTTON_RIGHT, true, 10, 10),
      mouseButton(SDL_BUTTON_MIDDLE, true, 320, 180)},
     {.pointer = {true, true, true}, .position = Vec2{640, 360}}},
    {"OtherMouseButtonsAreIgnored", {mouseButton(SDL_BUTTON_X1, true, 0, 0)}, {}},
    {"PadStickSteersUpWhenPushedUp",
     {padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 32767), padAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -32768)},
     {.horizontal = 0.7071f, .vertical = 0.7071f}},
    {"PadStickInsideTheDeadZoneIsStill", {padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 6000)}, {}},
    {"PadRightStickDoesNotSteer", {padAxis(1, SDL_CONTROLLER_AXIS_RIGHTX, 32767)}, {}},
    {"PadAHoldsSprintAndIsReturn",
     {padButton(1, SDL_CONTROLLER_BUTTON_A, true)},
     {.sprint = true, .keys = {"Return"}}},
    {"PadBIsEscape", {padButton(1, SDL_CONTROLLER_BUTTON_B, true)}, {.keys = {"Escape"}}},
    {"PadBackIsEscape", {padButton(1, SDL_CONTROLLER_BUTTON_BACK, true)}, {.keys = {"Escape"}}},
    {"PadEscapeStaysWhileBackOrBIsHeld",
     {padButton(1, SDL_CONTROLLER_BUTTON_B, true), padButton(1, SDL_CONTROLLER_BUTTON_BACK, true),
      padButton(1, SDL_CONTROLLER_BUTTON_B, false)},
     {.keys = {"Escape"}}},
    {"PadDpadGivesTheArrowKeysAndSteers",
     {padButton(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true), padButton(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)},
     {.horizontal = -1, .vertical = 1, .keys = {"Up", "Left"}}},
    {"PadStickWinsOverAReleasedDpad",
     {padButton(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true),
      padButton(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 32767)},
     {.horizontal = 1, .keys = {"Left"}}},  // the tapped d-pad shows as its key for this frame
    {"FirstFingerIsPointerZero",
     {finger(SDL_FINGERDOWN, 5, 0.25f, 0.25f)},
     {.pointer = {true, false, false}, .position = Vec2{320, 540}}},
};

class DeviceMappings : public ::testing::TestWithParam<MappingCase> {};

TEST_P(DeviceMappings, NextFrameReadsTheMappedControls) {
    const MappingCase& k = GetParam();
    InputLayer input;
    // The device side keeps feeding the layer it was built on, so the layer is declared first and
    // outlives it.
    DeviceInput devices(input);
    for (const SDL_Event& e : k.events)
        devices.handle(e, kWindow, kDrawable);
    // Fed events become readable only here. A key that went down and up since the last frame still
    // reads as held for this one, while the steering axis it touched is back at 0.
    input.beginFrame(kSettled);
    const Reading& want = k.expected;
    EXPECT_NEAR(input.getAxis("Horizontal"), want.horizontal, 1e-3f);
    EXPECT_NEAR(input.getAxis("Vertical"), want.vertical, 1e-3f);
    EXPECT_EQ(input.getButton("Sprint"), want.sprint);
    // Running over every name the layer knows also catches keys that should not be held, such as
    // Space when pad A gives only Return. Names in the table must be spelled as in keyNames(),
    // since the comparison starts from that list.
    for (std::string_view name : InputLayer::keyNames()) {
        const bool expected = std::find(want.keys.begin(), want.keys.end(), name) != want.keys.end();
        EXPECT_EQ(input.getKey(name), expected) << "key " << name;
    }
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(input.getPointer(b), want.pointer[b]) << "pointer button " << b;
    if (want.position) {
        EXPECT_FLOAT_EQ(input.pointerX(), want.position->x);
        EXPECT_FLOAT_EQ(input.pointerY(), want.position->y);
    }
}

// The row's name becomes the last part of the test's name, so it must be unique in the table and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, DeviceMappings, ::testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the table test, the layer and the devices live for the whole test, so holds carry over
// from one feed to the next.
class DeviceInputTest : public ::testing::Test {
  protected:
    InputLayer input;
    DeviceInput devices{input};

    // One call is one frame. Edge readings such as getKeyDown and getPointerUp therefore speak
    // only of the events in the latest call.
    void feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events)
            devices.handle(e, kWindow, kDrawable);
        input.beginFrame(kSettled);
    }
};

TEST_F(DeviceInputTest, AutoRepeatIsNoSecondPress) {
    feed({kADown});
    EXPECT_TRUE(input.getKeyDown("A"));
    // The repeat flag marks a press the system generates while the key stays down: the hold goes
    // on, but no new down edge may appear, or a held key would fire again and again.
    feed({keyEvent(SDLK_a, SDL_SCANCODE_A, true, /*repeat=*/true)});
    EXPECT_TRUE(input.getKey("A"));
    EXPECT_FALSE(input.getKeyDown("A"));
    // A repeated release (some systems send them) must not let go either.
    feed({keyEvent(SDLK_a, SDL_SCANCODE_A, false, /*repeat=*/true)});
    EXPECT_TRUE(input.getKey("A"));
}

TEST_F(DeviceInputTest, RadialDeadZoneRescalesToTheEdge) {
    struct Case {
        Vec2 raw, expected;
    };
    // The expected values fit a dead zone of 0.2 on the stick's length, with the rest stretched
    // over 0 to 1: 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. (0.6, 0.8) is already 1 long and stays as it
    // is.
    const Case cases[] = {
        {{0.19f, 0}, {0, 0}},         {{0.14f, 0.14f}, {0, 0}},  // 0.198 long: inside, although each
        {{0.6f, 0}, {0.5f, 0}},       {{1, 0}, {1, 0}},          // axis alone is near the edge
        {{0, -1}, {0, -1}},           {{0.6f, 0.8f}, {0.6f, 0.8f}},
        {{1, 1}, {0.7071f, 0.7071f}},  // beyond the unit circle: full deflection, same direction
    };
    for (const Case& c : cases) {
        const Vec2 out = DeviceInput::applyDeadZone(c.raw);
        EXPECT_NEAR(out.x, c.expected.x, 1e-3f) << c.raw.x << "," << c.raw.y;
        EXPECT_NEAR(out.y, c.expected.y, 1e-3f) << c.raw.x << "," << c.raw.y;
    }
}

TEST_F(DeviceInputTest, EachPadHoldsOnItsOwnAndAnUnpluggedPadLetsGo) {
    feed({padButton(1, SDL_CONTROLLER_BUTTON_A, true), padButton(2, SDL_CONTROLLER_BUTTON_A, true),
          padAxis(2, SDL_CONTROLLER_AXIS_LEFTX, -32767)});
    ASSERT_TRUE(input.getButton("Sprint"));
    // Pad 1 letting go leaves pad 2's hold.
    feed({padButton(1, SDL_CONTROLLER_BUTTON_A, false)});
    EXPECT_TRUE(input.getButton("Sprint"));
    // The up edge belongs to the last holder letting go, not to each pad.
    EXPECT_FALSE(input.getButtonUp("Sprint"));
    // Pad 1 presses before pad 2 vanishes, so within this frame Sprint always has a holder.
    feed({padButton(1, SDL_CONTROLLER_BUTTON_A, true), padRemoved(2)});
    EXPECT_TRUE(input.getButton("Sprint"));           // pad 1 holds it again
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0);  // pad 2's stick is gone with it
    // No event announces the pads in this test; having sent a button or axis event is enough to be
    // counted, until the pad is removed.
    EXPECT_EQ(devices.gamepadCount(), 1u);
    feed({padRemoved(1)});
    EXPECT_FALSE(input.getButton("Sprint"));
    // Unplugging reads like an ordinary release, with its up edge, and it ends both things A
    // stands for: Sprint and Return.
    EXPECT_TRUE(input.getButtonUp("Sprint"));
    EXPECT_FALSE(input.getKey("Return"));
}

TEST_F(DeviceInputTest, UnpluggingAPadKeepsTheKeyboardsHolds) {
    feed({key(SDLK_SPACE, SDL_SCANCODE_SPACE), padButton(3, SDL_CONTROLLER_BUTTON_A, true),
          padAxis(3, SDL_CONTROLLER_AXIS_LEFTY, 32767)});
    // SDL's stick y grows downwards, so a full positive value steers down.
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -1);
    feed({padRemoved(3)});
    // Space and pad A both held Sprint, and removing the pad takes away only its own share.
    EXPECT_TRUE(input.getButton("Sprint"));
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
}

TEST_F(DeviceInputTest, EveryFingerIsListedAndOnlyTheFirstIsThePointer) {
    feed({finger(SDL_FINGERDOWN, 1, 0.1f, 0.9f), finger(SDL_FINGERDOWN, 2, 0.9f, 0.5f)});
    ASSERT_EQ(input.touches().size(), 2u);
    // 0.1 of 1280 is 128, and 0.9 down from the top is 0.1 of 720, or 72, up from the bottom.
    EXPECT_FLOAT_EQ(input.touches()[0].position.x, 128);
    EXPECT_FLOAT_EQ(input.touches()[0].position.y, 72);
    EXPECT_FLOAT_EQ(input.touches()[1].position.x, 1152);
    EXPECT_TRUE(input.getPointer(0));
    EXPECT_FLOAT_EQ(input.pointerX(), 128);  // the second finger does not move the pointer

    // The second finger moves first here, so following just any motion, or only the first one,
    // would put the pointer at 640 instead of 256.
    feed({finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 1, 0.2f, 0.9f)});
    EXPECT_FLOAT_EQ(input.pointerX(), 256);
    EXPECT_FLOAT_EQ(input.touches()[1].position.x, 640);

    // The first finger lifts: pointer 0 goes up; the second finger does not take over.
    feed({finger(SDL_FINGERUP, 1, 0.2f, 0.9f)});
    EXPECT_TRUE(input.getPointerUp(0));
    // A lifted finger stays listed, marked as ended, for the frame in which it lifted, and is gone
    // by the next one; hence the single touch further down.
    EXPECT_TRUE(input.touches()[0].ended);
    feed({finger(SDL_FINGERMOTION, 2, 0.7f, 0.5f)});
    EXPECT_FALSE(input.getPointer(0));
    // The pointer keeps the place where the first finger left it, although the second is now at
    // 0.7 * 1280 = 896.
    EXPECT_FLOAT_EQ(input.pointerX(), 256);
    ASSERT_EQ(input.touches().size(), 1u);

    // With no finger acting as pointer, the next one to go down does.
    feed({finger(SDL_FINGERDOWN, 3, 0.5f, 0.0f)});
    EXPECT_TRUE(input.getPointerDown(0));
    EXPECT_FLOAT_EQ(input.pointerY(), 720);
}

TEST_F(DeviceInputTest, ReleaseAllLetsGoOfEveryDeviceButNotTheScripts) {
    // Fed straight into the layer under its own source, so the devices know nothing of this hold.
    input.feedButton("Sprint", true, InputSource::Script);
    feed({kRightDown, key(SDLK_SPACE, SDL_SCANCODE_SPACE), mouseButton(SDL_BUTTON_LEFT, true, 5, 5),
          padButton(1, SDL_CONTROLLER_BUTTON_B, true), padAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -32767),
          finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f)});
    // Letting go is fed like any other input and shows only after the next beginFrame.
    devices.releaseAll();
    input.beginFrame(kSettled);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
    EXPECT_FALSE(input.getKey("Right"));
    EXPECT_FALSE(input.getKey("Escape"));
    EXPECT_FALSE(input.getPointer(0));
    EXPECT_TRUE(input.touches()[0].ended);
    EXPECT_TRUE(input.getButton("Sprint"));  // the script's hold stays
    // Released keys come back cleanly: pressing again is a new press, and the old key-up is harmless.
    feed({key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false), kLeftDown});
    // The late key-up for Right takes nothing away from Left, so steering is fully left.
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1);
    feed({padButton(1, SDL_CONTROLLER_BUTTON_B, true)});
    // B was never released by an event. It counts as a new press only because releaseAll also
    // cleared what was remembered of the pad.
    EXPECT_TRUE(input.getKeyDown("Escape"));
}

}  // namespace
}  // namespace eyrie::testing
