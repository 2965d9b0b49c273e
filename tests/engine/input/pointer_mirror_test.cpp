// A button mirrored to a pointer button: keyboard and gamepad presses of the button press the pointer
// too, other sources do not, holds of several sources combine, and ending the mirror lets go.
#include <gtest/gtest.h>

#include "engine/input.h"

namespace eyrie {
namespace {

TEST(PointerMirror, KeyboardAndGamepadPressesOfTheButtonPressThePointerToo) {
    InputLayer input;
    input.mirrorButtonToPointer("Sprint", 0);
    struct Case {
        InputSource source;
        bool mirrored;
    };
    for (const Case& c : {Case{InputSource::Keyboard, true}, Case{InputSource::Gamepad, true},
                          Case{InputSource::OnScreen, false}, Case{InputSource::Script, false},
                          Case{InputSource::Autopilot, false}}) {
        input.feedButton("Sprint", true, c.source);
        input.beginFrame();
        EXPECT_TRUE(input.getButtonDown("Sprint"));
        EXPECT_EQ(input.getPointerDown(0), c.mirrored) << static_cast<int>(c.source);
        input.feedButton("Sprint", false, c.source);
        input.beginFrame();
        EXPECT_EQ(input.getPointerUp(0), c.mirrored) << static_cast<int>(c.source);
        EXPECT_FALSE(input.getPointer(0));
    }
    // Other buttons are not mirrored.
    input.feedButton("Jump", true, InputSource::Keyboard);
    input.beginFrame();
    EXPECT_FALSE(input.getPointer(0));
}

TEST(PointerMirror, AMouseHoldOutlastsTheKeyAndEndingTheMirrorLetsGo) {
    InputLayer input;
    input.mirrorButtonToPointer("Sprint", 0);
    input.feedPointerButton(0, true, InputSource::Mouse);
    input.feedButton("Sprint", true, InputSource::Keyboard);
    input.beginFrame();
    input.feedButton("Sprint", false, InputSource::Keyboard);
    input.beginFrame();
    EXPECT_TRUE(input.getPointer(0));  // the mouse still holds it
    EXPECT_FALSE(input.getPointerUp(0));

    input.feedPointerButton(0, false, InputSource::Mouse);
    input.feedButton("Sprint", true, InputSource::Gamepad);
    input.beginFrame();
    EXPECT_TRUE(input.getPointer(0));
    input.mirrorButtonToPointer("");
    input.beginFrame();
    EXPECT_FALSE(input.getPointer(0));  // the pad's mirrored hold ended with the mirror
    EXPECT_TRUE(input.getButton("Sprint"));
    EXPECT_EQ(input.mirroredButton(), "");
}

}  // namespace
}  // namespace eyrie
