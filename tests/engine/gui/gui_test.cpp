/*
 * Drives the GUI with fed pointer input and scripted presses and counts what its buttons return.
 * The fixture installs the GUI system on an engine and adds a panel whose onGui draws two buttons
 * while engine.frame() runs. Input is fed before a frame; results are read after it from the
 * panel's counters, the record of the last pass or the log.
 */
#include <gtest/gtest.h>

#include "engine/gui.h"

namespace eyrie::testing {
namespace {

// Draws two buttons each pass and counts their presses, as an ad test panel would.
struct TwoButtons : Component {
    int left = 0, right = 0;
    int fontSize = 0;
    void onGui() override {
        gui::skin().button.fontSize = fontSize;
        if (gui::button({0, 0, 100, 50}, "Left"))
            ++left;
        if (gui::button({100, 0, 100, 50}, "Right"))
            ++right;
    }
};

class Gui : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    GuiSystem& system = installGui(engine);
    TwoButtons& panel = engine.createEntity("Panel").add<TwoButtons>();

    // Screen pixels from the bottom-left, as the input layer takes them (the screen is 1080 high).
    void pointer(float x, float yFromTop, bool down) {
        // A y of 10 from the top is fed as 1080 - 10 = 1070, which falls in the row of 50 high
        // buttons.
        engine.input().feedPointerPosition(x, engine.screenSize().y - yFromTop);
        engine.input().feedPointerButton(0, down);
    }
};

TEST_F(Gui, PointerClickInsideAButtonPressesItForOnePass) {
    pointer(20, 10, true);
    engine.frame();
    EXPECT_EQ(panel.left, 0);  // a press alone is not a click
    pointer(30, 20, false);
    engine.frame();
    // A second frame with no new input shows that the click is spent: a press that lingered would
    // count twice.
    engine.frame();
    EXPECT_EQ(panel.left, 1);
    EXPECT_EQ(panel.right, 0);
}

TEST_F(Gui, ClickThatLeavesTheButtonOrMissesEveryButtonPressesNothing) {
    struct Case {
        float downX, downY, upX, upY;
    };
    // The first case presses in Left and lets go at x 150, inside Right; the second clicks at y
    // 200, below both buttons.
    for (const Case c : {Case{20, 10, 150, 10}, Case{20, 200, 20, 200}}) {
        pointer(c.downX, c.downY, true);
        engine.frame();
        pointer(c.upX, c.upY, false);
        engine.frame();
    }
    EXPECT_EQ(panel.left + panel.right, 0);
}

TEST_F(Gui, ScriptedPressByCaptionReachesTheNextPassOnly) {
    system.pressByCaption("Right");
    engine.frame();
    EXPECT_EQ(system.lastScriptedPress(), GuiSystem::ScriptedPress::Pressed);
    engine.frame();
    EXPECT_EQ(panel.right, 1);
    EXPECT_EQ(panel.left, 0);

    system.pressByCaption("Missing");
    engine.frame();
    EXPECT_EQ(system.lastScriptedPress(), GuiSystem::ScriptedPress::NotFound);
}

TEST_F(Gui, PassRecordsButtonsWithTheSkinFontSizeOfTheirMoment) {
    panel.fontSize = 37;
    engine.frame();
    ASSERT_EQ(system.lastPass().size(), 2u);
    EXPECT_EQ(system.lastPass()[0].caption, "Left");
    // onGui writes 37 to the skin before it draws, so the record must hold the size in force at
    // the draw.
    EXPECT_EQ(system.lastPass()[1].fontSize, 37);
    panel.entity().setActive(false);
    engine.frame();
    EXPECT_TRUE(system.lastPass().empty());  // an inactive object draws nothing
}

TEST_F(Gui, ButtonOutsideAGuiPassIsRefusedAndLoggedOnce) {
    // No frame is running here, so both calls are refused, yet they leave a single log entry.
    EXPECT_FALSE(gui::button({0, 0, 10, 10}, "Early"));
    EXPECT_FALSE(gui::button({0, 0, 10, 10}, "Early"));
    EXPECT_EQ(engine.log().count("outside a GUI pass"), 1);
}

}  // namespace
}  // namespace eyrie::testing
