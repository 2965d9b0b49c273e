// The on-screen joystick and button: held by the finger or pointer that went down inside them, read
// by the game one frame after the finger, let go when it lifts or the control goes away.
#include "engine/ui/touch_controls.h"

#include <functional>
#include <string>

#include "engine/window/device_input.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/engine/window/sdl_events.h"

namespace eyrie::testing {
namespace {

// A joystick of 200 x 200 reference units at (100, 100) from the bottom-left and a sprint button at
// (1600, 100); at 1920 x 1080 reference units are pixels.
class TouchControlsTest : public UiTest {
  public:
    Entity& root = canvas();
    Entity& base = element("Joystick", root,
                           {.anchorMin = {0, 0},
                            .anchorMax = {0, 0},
                            .pivot = {0, 0},
                            .size = {200, 200},
                            .position = {100, 100}});
    Entity& knobEntity = element("Knob", base, {.size = {80, 80}});
    TouchJoystick& stick = base.add<TouchJoystick>();
    Entity& sprintEntity = element("Sprint", root,
                                   {.anchorMin = {0, 0},
                                    .anchorMax = {0, 0},
                                    .pivot = {0, 0},
                                    .size = {200, 200},
                                    .position = {1600, 100}});
    TouchButton& sprint = sprintEntity.add<TouchButton>();

    void SetUp() override {
        base.add<Image>().sprite = TextureAsset{"joystick-base"};
        knobEntity.add<Image>().sprite = TextureAsset{"joystick-knob"};
        engine.frame();  // laid out
    }

    void pointer(const Vec2& at, bool down) {
        engine.input().feedPointerPosition(at.x, at.y);
        engine.input().feedPointerButton(0, down, InputSource::Script);  // as a scenario's `pointer down`
    }
    Vec2 steering() { return {engine.input().getAxis("Horizontal"), engine.input().getAxis("Vertical")}; }
    Vec2 knobOffset() const { return knobEntity.get<UiRect>()->anchoredPosition; }
};

TEST_F(TouchControlsTest, PointerDownOverTheJoystickSteersFromTheNextFrame) {
    pointer({250, 200}, true);  // 50 right of the centre, radius 100
    engine.frame();
    expectNear(steering(), {0, 0});  // the joystick fed during this frame
    expectNear(stick.value(), {0.5f, 0});
    engine.frame();
    expectNear(steering(), {0.5f, 0});
    expectNear(knobOffset(), {50, 0});
    expectNear(knobEntity.get<UiRect>()->screenRect().centre(), {250, 200});

    pointer({200, 500}, true);  // dragged far beyond the rim: the knob stops at it
    engine.runFrames(2);
    expectNear(steering(), {0, 1});
    expectNear(knobOffset(), {0, 100});

    pointer({50, 50}, false);
    engine.runFrames(2);
    expectNear(steering(), {0, 0});
    expectNear(knobOffset(), {0, 0});
    EXPECT_FALSE(stick.held());
}

TEST_F(TouchControlsTest, SteeringScalesWithTheCanvas) {
    struct Case {
        Vec2 screen;
        Vec2 reference;  // where the pointer goes, in reference units
        Vec2 steering;
        Vec2 knob;  // in reference units
    };
    const Case cases[] = {
        {{960, 540}, {250, 200}, {0.5f, 0}, {50, 0}},
        {{960, 540}, {200 + 60, 200 - 80}, {0.6f, -0.8f}, {60, -80}},
        {{3840, 2160}, {200 - 30, 200 + 30}, {-0.3f, 0.3f}, {-30, 30}},
    };
    for (const Case& c : cases) {
        engine.setScreenSize(c.screen);
        engine.frame();
        const float scale = c.screen.x / 1920;
        pointer(c.reference * scale, true);
        engine.runFrames(2);
        expectNear(steering(), c.steering);
        expectNear(knobOffset(), c.knob, 0.05f);
        pointer({0, 0}, false);
        engine.runFrames(2);
        expectNear(steering(), {0, 0});
    }
}

TEST_F(TouchControlsTest, OnlyAPressThatStartsInsideTakesHold) {
    pointer({600, 600}, true);
    engine.frame();
    pointer({200, 200}, true);  // dragged in while held
    pointer({250, 200}, true);
    engine.runFrames(2);
    EXPECT_FALSE(stick.held());
    expectNear(steering(), {0, 0});

    // A finger that went down outside and slides in is not the joystick's either.
    engine.input().feedTouch(1, 600, 600, true);
    engine.frame();
    engine.input().feedTouch(1, 250, 200, true);
    engine.runFrames(2);
    EXPECT_FALSE(stick.held());
}

TEST_F(TouchControlsTest, TwoFingersSteerAndSprintTogether) {
    InputLayer& in = engine.input();
    // The first finger also drives pointer 0, as the device layer makes it.
    in.feedTouch(1, 200, 150, true);
    in.feedPointerPosition(200, 150);
    in.feedPointerButton(0, true, InputSource::Touch);
    in.feedTouch(2, 1700, 200, true);
    engine.runFrames(2);
    expectNear(steering(), {0, -0.5f});
    EXPECT_TRUE(in.getButton("Sprint"));

    // The sprint finger wanders off the button: still held. The stick finger moves: steering follows.
    in.feedTouch(2, 1000, 900, true);
    in.feedTouch(1, 230, 200, true);
    in.feedPointerPosition(230, 200);
    engine.runFrames(2);
    EXPECT_TRUE(in.getButton("Sprint"));
    expectNear(steering(), {0.3f, 0});

    in.feedTouch(1, 230, 200, false);
    in.feedPointerButton(0, false, InputSource::Touch);
    engine.runFrames(2);
    expectNear(steering(), {0, 0});
    EXPECT_TRUE(in.getButton("Sprint"));
    in.feedTouch(2, 1000, 900, false);
    engine.runFrames(2);
    EXPECT_FALSE(in.getButton("Sprint"));
}

TEST_F(TouchControlsTest, ButtonTapBetweenFramesIsOnePress) {
    InputLayer& in = engine.input();
    in.feedTouch(4, 1650, 150, true);
    in.feedTouch(4, 1650, 150, false);
    engine.frame();
    engine.frame();
    EXPECT_TRUE(in.getButtonDown("Sprint"));
    EXPECT_TRUE(in.getButtonUp("Sprint"));
    engine.frame();
    EXPECT_FALSE(in.getButton("Sprint"));
    EXPECT_FALSE(sprint.held());
}

TEST_F(TouchControlsTest, ControlsLetGoWhenTheyGoAway) {
    InputLayer& in = engine.input();
    pointer({1700, 200}, true);
    in.feedTouch(1, 300, 200, true);
    engine.runFrames(2);
    ASSERT_TRUE(in.getButton("Sprint"));
    ASSERT_GT(steering().x, 0.9f);

    root.setActive(false);
    engine.runFrames(2);
    EXPECT_FALSE(in.getButton("Sprint"));
    expectNear(steering(), {0, 0});
    expectNear(knobOffset(), {0, 0});

    // Back again with the finger and the pointer still down: neither holds until it goes down anew.
    root.setActive(true);
    engine.runFrames(2);
    EXPECT_FALSE(in.getButton("Sprint"));
    expectNear(steering(), {0, 0});
}

// The button lights while its button is held by any source, and has its own colour back after.
class TouchButtonLit;

struct LitCase {
    const char* name;
    std::function<void(TouchButtonLit&, bool)> hold;
};

class TouchButtonLit : public TouchControlsTest, public ::testing::WithParamInterface<LitCase> {
  public:
    DeviceInput devices{engine.input()};
    // Space and a pad's A come through the devices' own SDL events.
    void device(const SDL_Event& event) { devices.handle(event, {1920, 1080}, {1920, 1080}); }
};

TEST_P(TouchButtonLit, WhileTheButtonIsHeldAndNotAfter) {
    Image& image = sprintEntity.add<Image>();
    image.colour = {1, 0.76f, 0.2f, 0.7f};
    sprint.litColour = {1, 0.95f, 0.5f, 1};
    sprint.litScale = 1.1f;
    engine.frame();
    EXPECT_FALSE(sprint.lit());

    GetParam().hold(*this, true);
    engine.runFrames(2);
    EXPECT_TRUE(sprint.lit());
    EXPECT_EQ(image.colour, sprint.litColour);
    EXPECT_FLOAT_EQ(sprintEntity.transform().localScale().x, 1.1f);
    EXPECT_GT(sprintEntity.get<UiRect>()->screenRect().size.x, 200);  // drawn larger too

    GetParam().hold(*this, false);
    engine.runFrames(2);
    EXPECT_FALSE(sprint.lit());
    EXPECT_EQ(image.colour, (Color{1, 0.76f, 0.2f, 0.7f}));
    EXPECT_FLOAT_EQ(sprintEntity.transform().localScale().x, 1);

    // Recoloured from outside while unlit: that is the colour it comes back to.
    image.colour = {0, 0, 1, 1};
    engine.frame();
    GetParam().hold(*this, true);
    engine.runFrames(2);
    GetParam().hold(*this, false);
    engine.runFrames(2);
    EXPECT_EQ(image.colour, (Color{0, 0, 1, 1}));

    // Going away while lit leaves it unlit.
    GetParam().hold(*this, true);
    engine.runFrames(2);
    sprintEntity.setActive(false);
    EXPECT_FALSE(sprint.lit());
    EXPECT_EQ(image.colour, (Color{0, 0, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Sources, TouchButtonLit,
                         ::testing::Values(LitCase{"SpaceKey",
                                                   [](TouchButtonLit& t, bool down) {
                                                       t.device(
                                                           keyEvent(SDLK_SPACE, SDL_SCANCODE_SPACE, down));
                                                   }},
                                           LitCase{"PadA",
                                                   [](TouchButtonLit& t, bool down) {
                                                       t.device(padButton(1, SDL_CONTROLLER_BUTTON_A, down));
                                                   }},
                                           LitCase{"Pointer",
                                                   [](TouchButtonLit& t, bool down) {
                                                       t.pointer({1700, 200}, down);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchControlsTest, ContentBuildsThemByNameInAnyOrder) {
    // The joystick first, its knob later: the knob still rests and moves where it was placed.
    Entity& e = element("FromContent", root, {.size = {200, 200}, .position = {0, 300}});
    ASSERT_NE(e.addByName("TouchJoystick"), nullptr);
    Entity& lateKnob = element("LateKnob", e, {.size = {50, 50}, .position = {10, 0}});
    auto* button = dynamic_cast<TouchButton*>(e.addByName("TouchButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->button, "Sprint");
    engine.frame();
    pointer({960 + 50, 840}, true);
    engine.runFrames(2);
    expectNear(steering(), {0.5f, 0});
    expectNear(lateKnob.get<UiRect>()->anchoredPosition, {60, 0});
    EXPECT_TRUE(engine.input().getButton("Sprint"));
    pointer({960 + 50, 840}, false);
    engine.runFrames(2);
    expectNear(lateKnob.get<UiRect>()->anchoredPosition, {10, 0});
}

}  // namespace
}  // namespace eyrie::testing
