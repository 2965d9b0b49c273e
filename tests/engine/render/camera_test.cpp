// The main camera and world-to-screen projection with the engine's screen size.
#include <cmath>

#include "engine/render/camera.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eyrie::testing {
namespace {

Camera& camera(Engine& engine, const char* name, const char* tag, const Vec3& position) {
    Entity& e = engine.createEntity(name);
    e.setTag(tag);
    e.transform().setPosition(position);
    return e.add<Camera>();
}

TEST_F(UiTest, MainCameraProjectsWorldPointsToScreenPixels) {
    Camera& cam = camera(engine, "Eye", "MainCamera", {0, 0, -10});
    ASSERT_EQ(Camera::main(engine), &cam);
    const float halfHeight = 10 * std::tan(glm::radians(30.f));  // at 10 in front, fov 60
    struct Case {
        Vec2 screen;
        Vec3 world;
        Vec3 expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {0, 0, 0}, {960, 540, 10}},
        {{1920, 1080}, {0, halfHeight, 0}, {960, 1080, 10}},
        {{1920, 1080}, {-halfHeight * 16 / 9, -halfHeight / 2, 0}, {0, 270, 10}},
        {{1280, 720}, {0, 0, 10}, {640, 360, 20}},
        {{1280, 720}, {0, 0, -15}, {640, 360, -5}},  // behind the camera: negative distance
    };
    for (const Case& k : cases) {
        engine.setScreenSize(k.screen);
        const Vec3 p = Camera::main(engine)->worldToScreenPoint(k.world);
        EXPECT_NEAR(p.x, k.expected.x, 0.05f);
        EXPECT_NEAR(p.y, k.expected.y, 0.05f);
        EXPECT_NEAR(p.z, k.expected.z, 1e-4f);
    }
    cam.transform().setEuler({0, 90, 0});  // turned right: +X is now in front
    EXPECT_NEAR(cam.worldToScreenPoint({5, 0, -10}).z, 5, 1e-4f);
}

TEST_F(UiTest, MainCameraIsTheFirstActiveEnabledOneTaggedMain) {
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera& untagged = camera(engine, "Side", "Untagged", {});
    Camera& first = camera(engine, "First", "MainCamera", {});
    Camera& second = camera(engine, "Second", "MainCamera", {});
    untagged.depth = 5;
    second.depth = -1;
    EXPECT_EQ(Camera::main(engine), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(engine), &second);
    second.entity().setActive(false);
    EXPECT_EQ(Camera::main(engine), nullptr);
    second.entity().setActive(true);
    first.setEnabled(true);
    EXPECT_EQ(Camera::all(engine), (std::vector<Camera*>{&second, &first, &untagged}));
    engine.destroy(second.entity());
    EXPECT_EQ(Camera::all(engine), (std::vector<Camera*>{&first, &untagged}));
}

}  // namespace
}  // namespace eyrie::testing
