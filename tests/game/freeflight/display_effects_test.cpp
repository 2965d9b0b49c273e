// The display effects on their own, in small scenes built here: the scaling with the main camera's
// distance, the spin about the object's own axes, the mesh switched once at the start, and the dark
// copy under a world text.
#include "game/freeflight/ScalingObjectByDistance.h"
#include "game/freeflight/SimpleRotation.h"
#include "game/freeflight/TextShadow.h"
#include "game/freeflight/Visibility.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using game::ScalingObjectByDistance;
using game::SimpleRotation;
using game::Visibility;

// Each test gets its own engine and builds its scene by hand; added components start on the next
// `engine.frame()`. A frame lasts exactly 0.02 s, so 50 frames make one second and the expected
// angles and scales can be worked out on paper.
class DisplayEffectsTest : public ::testing::Test {
  protected:
    Engine engine{{.fixedFrameTime = 0.02, .echoLog = false}};
};

// ---- ScalingObjectByDistance

class ScalingTest : public DisplayEffectsTest {
  protected:
    Entity* camera = nullptr;
    Entity* marker = nullptr;
    void SetUp() override {
        camera = &engine.createEntity("Main Camera");
        // The scaling finds its camera through this tag, not through the `Camera` component alone;
        // the last scaling test takes the tag away to show it.
        camera->setTag("MainCamera");
        camera->add<Camera>();
        // Away from the origin, so a distance measured from the origin would give wrong scales.
        camera->transform().setPosition({10, 50, -20});
        marker = &engine.createEntity("Marker");
        // A scale of 3 would need a distance of 300, which is out of range, so reading 3 later
        // means the component has not written a scale yet.
        marker->transform().setLocalScale({3, 3, 3});
        marker->add<ScalingObjectByDistance>();
    }
    // Puts the marker `metres` from the camera, along a slant, and runs a frame.
    float scaleAt(float metres) {
        // The slant has length 3, so 150 units become an offset of (50, -100, 100) and all three
        // axes count in the distance. Zero puts the marker exactly on the camera.
        marker->transform().setPosition(camera->transform().position() + normalize(Vec3(1, -2, 2)) * metres);
        engine.frame();
        // Checked on every call, so the distance must stay current even where the scale is left
        // alone.
        EXPECT_NEAR(marker->get<ScalingObjectByDistance>()->curDistance, metres, 1e-3f);
        const Vec3 scale = marker->transform().localScale();
        EXPECT_EQ(scale.x, scale.y);
        EXPECT_EQ(scale.x, scale.z);
        return scale.x;
    }
};

TEST_F(ScalingTest, WithinTwoHundredUnitsTheScaleIsTheDistanceOverAHundred) {
    // The distances go down and up again, so a scale built on the previous one instead of the
    // current distance would fail.
    for (const float metres : {100.f, 50.f, 1.f, 199.f, 150.f})
        EXPECT_NEAR(scaleAt(metres), metres / 100, 1e-5f) << metres << " m";
}

TEST_F(ScalingTest, AtTheCameraAndFromTwoHundredOnTheScaleStaysAsItWas) {
    // These steps share one marker and depend on their order. Zero and 200 leave the given 3,
    // where the plain formula would give 0 and 2; 120 then writes 1.2, which the next zero and
    // 5000 must keep.
    EXPECT_EQ(scaleAt(0), 3) << "the scale it was given";
    EXPECT_EQ(scaleAt(200), 3);
    EXPECT_NEAR(scaleAt(120), 1.2f, 1e-5f);
    EXPECT_NEAR(scaleAt(0), 1.2f, 1e-5f);
    EXPECT_NEAR(scaleAt(5000), 1.2f, 1e-5f);
}

TEST_F(ScalingTest, MovingFromOneHundredFiftyToTwoHundredFiftyKeepsTheLastScaleWithinRange) {
    for (float metres = 150; metres <= 250; metres += 7)
        scaleAt(metres);  // ... 192, 199, 206, ...
    // The last step within range is 199, giving 1.99; the steps from 206 to 248 must not touch it.
    EXPECT_NEAR(marker->transform().localScale().x, 1.99f, 1e-5f);
}

TEST_F(ScalingTest, WithoutAMainCameraNothingChanges) {
    camera->setTag("Untagged");
    // About 87 units from the camera and so within range: with the tag in place the scale would
    // become about 0.87.
    marker->transform().setPosition({0, 0, 50});
    engine.frame();
    EXPECT_EQ(marker->transform().localScale(), Vec3(3, 3, 3));
}

// ---- SimpleRotation

struct SpinCase {
    // Also the suffix of the generated test name, so it must be unique and hold only letters and
    // digits.
    const char* what;
    bool aboutForward, aboutUp;
};

void PrintTo(const SpinCase& c, std::ostream* out) {
    *out << c.what;
}

class SpinTest : public DisplayEffectsTest, public ::testing::WithParamInterface<SpinCase> {};

// Each frame turns by speedRot × dt about the own forward axis, then about the own up axis (of the
// object as the first turn left it). 4500°/s at 0.02 s is a quarter turn, where the order shows.
TEST_P(SpinTest, SpinsAboutItsOwnAxesForwardFirst) {
    const SpinCase& c = GetParam();
    Entity& parent = engine.createEntity("Holder");
    // A turned parent makes local and world rotation differ, so a spin about world axes would show
    // up in the local rotation compared below.
    parent.transform().setRotation(quatFromEuler({0, 90, 0}));
    Entity& spinner = engine.createEntity("Pickup", &parent);
    const Quat start = quatFromEuler({10, 30, 0});
    spinner.transform().setLocalRotation(start);
    auto& spin = spinner.add<SimpleRotation>();
    spin.speedRot = 4500;
    // `VecX` switches the turn about the forward axis and `VecY` the one about the up axis.
    spin.VecX = c.aboutForward;
    spin.VecY = c.aboutUp;

    Quat expected = start;
    for (int frame = 0; frame < 3; ++frame) {
        // Multiplying on the right turns about the object's own axis as it stands now, so the up
        // turn uses the axis the forward turn has already moved.
        if (c.aboutForward)
            expected = expected * angleAxis(90, axis::forward);
        if (c.aboutUp)
            expected = expected * angleAxis(90, axis::up);
        engine.frame();
        EXPECT_LT(angleDegrees(spinner.transform().localRotation(), expected), 1e-2f) << "frame " << frame;
    }
    // Proves that the check above can tell the orders apart: two quarter turns taken in opposite
    // order end 120° from each other.
    if (c.aboutForward && c.aboutUp) {
        const Quat upFirst = start * angleAxis(90, axis::up) * angleAxis(90, axis::forward);
        EXPECT_GT(angleDegrees(start * angleAxis(90, axis::forward) * angleAxis(90, axis::up), upFirst), 45);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, SpinTest,
                         ::testing::Values(SpinCase{"Forward", true, false}, SpinCase{"Up", false, true},
                                           SpinCase{"Both", true, true}, SpinCase{"Neither", false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DisplayEffectsTest, TheSpinFollowsGameTime) {
    Entity& spinner = engine.createEntity("Pickup");
    // With only the speed set, the spin is about the forward axis alone: 50 frames of 1.8° make
    // 90°.
    spinner.add<SimpleRotation>().speedRot = 90;
    engine.runFrames(50);
    EXPECT_NEAR(angleDegrees(spinner.transform().rotation(), angleAxis(90, axis::forward)), 0, 0.05f);
    engine.clock().setTimeScale(0);
    const Quat paused = spinner.transform().rotation();
    engine.runFrames(50);
    EXPECT_EQ(spinner.transform().rotation(), paused);
}

// ---- Visibility

struct VisibilityCase {
    const char* what;
    // `visible` is what the component is told to apply; `rendererEnabled` is the mesh's state
    // before that.
    bool visible, rendererEnabled;
};

void PrintTo(const VisibilityCase& c, std::ostream* out) {
    *out << c.what;
}

class VisibilityTest : public DisplayEffectsTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(VisibilityTest, SwitchesTheMeshOnceBeforeTheFirstFrameAndIgnoresLaterChanges) {
    const VisibilityCase& c = GetParam();
    Entity& helper = engine.createEntity("Spawn Zone");
    MeshRenderer& mesh = helper.add<MeshRenderer>();
    mesh.setEnabled(c.rendererEnabled);
    Visibility& visibility = helper.add<Visibility>();
    visibility.visible = c.visible;
    EXPECT_EQ(mesh.enabled(), c.rendererEnabled) << "nothing before its start";
    engine.frame();
    EXPECT_EQ(mesh.enabled(), c.visible);
    // The flag now contradicts the mesh for the rest of the test, so reading it again, on a later
    // frame or on reactivation, would flip the mesh and fail.
    visibility.visible = !c.visible;
    engine.runFrames(3);
    EXPECT_EQ(mesh.enabled(), c.visible);
    helper.setActive(false);
    helper.setActive(true);
    engine.frame();
    EXPECT_EQ(mesh.enabled(), c.visible) << "it starts once, not on every activation";
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibilityTest,
                         ::testing::Values(VisibilityCase{"HidesAShownMesh", false, true},
                                           VisibilityCase{"ShowsAHiddenMesh", true, false},
                                           VisibilityCase{"KeepsAShownMesh", true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- TextShadow

TEST_F(DisplayEffectsTest, AShadowFollowsItsTextEveryFrameAndShowsNothingWhileTheTextIsHidden) {
    // The shadow's entity is created before its source, yet it must show the source's text within
    // the same frame.
    Entity& shadowed = engine.createEntity("Points Shadow");
    WorldText& shadow = shadowed.add<WorldText>();
    shadow.colour = Color{0, 0, 0, 0.6f};
    Entity& points = engine.createEntity("Points Text");
    WorldText& text = points.add<WorldText>();
    text.text = "Points: 0";
    text.fontSize = 40;
    text.characterSize = 0.012f;
    text.setAnchor(TextAnchor::MiddleLeft);
    // The source is the entity rather than its text component, and switching that entity off is
    // what blanks the shadow.
    shadowed.add<game::TextShadow>().source = Ref<Entity>(&points);
    engine.frame();
    EXPECT_EQ(shadow.text, "Points: 0");
    EXPECT_EQ(shadow.fontSize, 40);
    EXPECT_EQ(shadow.characterSize, 0.012f);
    EXPECT_EQ(shadow.anchor(), TextAnchor::MiddleLeft);
    EXPECT_EQ(shadow.colour.a, 0.6f) << "its own colour stays";

    text.text = "Points: 500";
    engine.frame();
    EXPECT_EQ(shadow.text, "Points: 500");
    // The source keeps its "Points: 500" while inactive; only the shadow's copy is emptied, and it
    // is filled again on the first frame after reactivation.
    points.setActive(false);
    engine.frame();
    EXPECT_EQ(shadow.text, "");
    points.setActive(true);
    engine.frame();
    EXPECT_EQ(shadow.text, "Points: 500");
}

}  // namespace
}  // namespace eyrie::testing
