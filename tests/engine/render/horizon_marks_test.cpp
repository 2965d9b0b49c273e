// The horizon's marks: where the horizon crosses the view for a camera looking up or down, the
// ticks following it while it is in view, and the marker of the side it went off to.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/horizon_marks.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

// The expected offset is -540 * tan(elevation) / tan(30°), 30 being half the field of view, so an
// elevation equal to that half angle lands on the screen's edge. Looking down 15 degrees gives
// about 540 * 0.268 / 0.577 = 250.6. Near 90 degrees the tangent runs off, so only a bound is
// checked.
TEST(HorizonOffset, FollowsTheViewsElevationThroughTheFieldOfView) {
    EXPECT_FLOAT_EQ(HorizonMarks::HorizonOffset(0, 60, 540), 0);
    EXPECT_NEAR(HorizonMarks::HorizonOffset(30, 60, 540), -540,
                0.01f);  // looking up: the horizon at the bottom edge
    EXPECT_NEAR(HorizonMarks::HorizonOffset(-15, 60, 540),
                540 * std::tan(glm::radians(15.0f)) / std::tan(glm::radians(30.0f)), 0.01f);
    EXPECT_LT(HorizonMarks::HorizonOffset(90, 60, 540), -10000);  // straight up: far beneath
    EXPECT_GT(HorizonMarks::HorizonOffset(-90, 60, 540), 10000);
}

struct ViewCase {
    const char* name;
    float pitch;  // the camera's, positive looks down
    // Which objects should be active; each case of the suite sets exactly one of the three.
    bool ticks, above, below;
};

class HorizonView : public UiTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(HorizonView, ShowsTicksWhileTheHorizonIsInViewElseTheSideItLies) {
    const ViewCase& c = GetParam();
    engine.setScreenSize({1920, 1080});
    Entity& camera = engine.createEntity("Main Camera");
    camera.setTag("MainCamera");
    camera.add<Camera>().fieldOfView = 60;
    // The yaw of 30 plays no part in the expected values: the horizon's height follows the pitch
    // alone.
    camera.transform().setEuler({c.pitch, 30, 0});
    Entity& root = canvas();
    Entity& area = element("Horizon", root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    Entity& left =
        element("Left Tick", area, {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .size = {120, 8}});
    Entity& right =
        element("Right Tick", area, {.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f}, .size = {120, 8}});
    Entity& above = element("Above", area);
    Entity& below = element("Below", area);
    auto& marks = area.add<HorizonMarks>();
    marks.leftTick = left.get<UiRect>();
    marks.rightTick = right.get<UiRect>();
    marks.above = &above;
    marks.below = &below;
    engine.runFrames(2);
    EXPECT_EQ(left.activeSelf(), c.ticks);
    EXPECT_EQ(right.activeSelf(), c.ticks);
    EXPECT_EQ(above.activeSelf(), c.above);
    EXPECT_EQ(below.activeSelf(), c.below);
    if (c.ticks) {
        // Pitch is positive looking down but HorizonOffset's elevation is positive looking up,
        // hence the sign change: GentleClimb's -10 becomes 10 and gives about -165.
        const float expected = HorizonMarks::HorizonOffset(-c.pitch, 60, 540);
        EXPECT_NEAR(left.get<UiRect>()->anchoredPosition.y, expected, 0.5f);
        EXPECT_NEAR(right.get<UiRect>()->anchoredPosition.y, expected, 0.5f);
    }
}

// Half the field of view is 30 degrees, so 0 and -10 keep the horizon in view and 45 either way
// loses it. At -120 the camera has tipped past straight up and hangs upside down, so the horizon
// lies toward the top of its screen, unlike the climb at -45.
INSTANTIATE_TEST_SUITE_P(Views, HorizonView,
                         ::testing::Values(ViewCase{"Level", 0, true, false, false},
                                           ViewCase{"GentleClimb", -10, true, false, false},
                                           ViewCase{"SteepClimb", -45, false, false, true},
                                           ViewCase{"SteepDive", 45, false, true, false},
                                           ViewCase{"OverTheTop", -120, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
